#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/UiFactory.h"

namespace Quillfen::Platform {
class Image;
class Node;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The drawn pictures of the reward popups, built from rounded panels like the rest of the menus:
// a gold coin, a keyhole slot, a closed and an open chest.
class RewardLook {
public:
    using Place = Platform::UiFactory::Place;

    // A plain panel that lets taps through.
    static Platform::Image* Shape(Platform::Node& parent, const std::string& name, const Place& place,
                                  Platform::Color top, Platform::Color bottom, float radius);
    // A gold coin `size` across, centred at `centre`.
    static Platform::Node* Coin(Platform::Node& parent, const std::string& name, Platform::Vector2 centre, float size);
    // A round key slot with a keyhole; the returned image is the slot's face (gold when a key is held).
    static Platform::Image* KeySlot(Platform::Node& parent, const std::string& name, Platform::Vector2 centre,
                                    float size);
    // A closed chest `size` wide with a warm glow around it.
    static Platform::Node* ClosedChest(Platform::Node& parent, const std::string& name, float size);
    // An open chest spilling coins.
    static Platform::Node* OpenChest(Platform::Node& parent, const std::string& name, float size);
};

}  // namespace Quillfen
