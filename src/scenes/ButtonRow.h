#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// Keeps the shown buttons of a row side by side in its middle: a screen whose third button is
// hidden (no next song to offer) shows the other two as a centred pair, not one at the edge and
// one in the middle. Gaps are `gap` units, narrower when the row is too short for them.
class ButtonRow : public Platform::Component {
public:
    float gap = 40;

    // Places the active children now; called every frame, as they come and go.
    void Arrange();

protected:
    // At the start and after every frame's updates: a button that shows or hides in an update is
    // in its place before anything is drawn or tapped.
    void Start() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
};

}  // namespace Quillfen::Corvala
