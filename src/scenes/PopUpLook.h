#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {
class Button;
class Node;
class RectTransform;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The look every popup shares, in the units of a 1080 x 1920 popup layer: a rounded panel with a
// lit edge and a soft shadow, a bold title with an accent bar under it, body text, and rounded
// buttons (a bright one for the main choice).
class PopUpLook {
public:
    static constexpr Platform::Color kBlackBackground{0, 0, 0, 0.72f};
    static constexpr Platform::Color kPanel{0.13f, 0.11f, 0.25f, 1};
    static constexpr Platform::Color kPanelEdge{0.45f, 0.38f, 0.85f, 1};
    static constexpr Platform::Color kTitle{1, 1, 1, 1};
    static constexpr Platform::Color kBody{0.85f, 0.83f, 0.96f, 1};
    static constexpr Platform::Color kPrimary{0.98f, 0.33f, 0.56f, 1};
    static constexpr Platform::Color kSecondary{0.29f, 0.26f, 0.48f, 1};
    static constexpr float kPanelRadius = 44;
    static constexpr float kButtonHeight = 120;

    // A node with a rectangle anchored in its parent with these offsets.
    static Platform::RectTransform* Rect(Platform::Node& node, Platform::Vector2 anchorMin,
                                         Platform::Vector2 anchorMax, Platform::Vector2 offsetMin,
                                         Platform::Vector2 offsetMax);
    static Platform::Node* Child(Platform::Node& parent, std::string name);
    // A full-size dark layer that keeps taps from what lies behind it.
    static Platform::Node* BlackBackground(Platform::Node& parent);
    // The panel in the middle of the popup, `size` units; returns the panel (children go in it).
    static Platform::Node* Panel(Platform::Node& root, Platform::Vector2 size);
    // The title along the panel's top, with the accent bar under it.
    static Platform::Text* Title(Platform::Node& panel, const std::string& text);
    // Text between `top` and `bottom` units from the panel's top edge.
    static Platform::Text* Body(Platform::Node& panel, float top, float bottom, const std::string& text,
                                int fontSize = 42,
                                Platform::Text::Alignment alignment = Platform::Text::Alignment::UpperCenter);
    // A button centred `fromBottom` units above the panel's bottom edge, `width` units wide,
    // calling the handler named `actionName`.
    static Platform::Button* MakeButton(Platform::Node& panel, const std::string& actionName,
                                        const std::string& label, bool primary, float fromBottom,
                                        float width = 640);
};

}  // namespace Quillfen
