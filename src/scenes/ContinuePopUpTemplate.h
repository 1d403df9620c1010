#pragma once

#include "ui/UIPopUpTemplate.h"

namespace Quillfen::Corvala {

// The continue offer's popup: a panel with the title, the ring and the seconds left, the video
// button and the close button, and the notice shown when no video can be shown; a tap anywhere
// outside the panel shortens the offer.
class ContinuePopUpTemplate {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Continue";
    static constexpr const char* kRingSprite = "UI/ContinueRing";

    static const UIPopUpTemplate& Template();
};

}  // namespace Quillfen::Corvala
