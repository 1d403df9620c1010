#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

class Node;

// Fades and locks a part of the display: its alpha multiplies everything below it, and while it
// is not interactable the buttons below it do not react.
class CanvasGroup : public Component {
public:
    float alpha = 1;  // used clamped to [0, 1]
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the live groups' alphas from the node up (up to one that ignores its parents).
    static float EffectiveAlpha(const Node& node);
    // Whether every live group from the node up lets the node react.
    static bool AllowsInteraction(const Node& node);
};

}  // namespace Quillfen::Platform
