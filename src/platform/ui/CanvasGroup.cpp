#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/Node.h"

namespace Quillfen::Platform {
namespace {

// Visits the live groups from the node up; stops when visit returns false or at a group that
// ignores its parents.
template <class F>
void ForGroups(const Node& node, F visit) {
    for (const Node* n = &node; n != nullptr; n = n->GetParent()) {
        const auto* group = n->GetComponent<CanvasGroup>();
        if (group == nullptr || !group->IsActiveAndEnabled()) continue;
        if (!visit(*group) || group->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1;
    ForGroups(node, [&](const CanvasGroup& g) {
        alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool allowed = true;
    ForGroups(node, [&](const CanvasGroup& g) {
        allowed = g.interactable && g.blocksRaycasts;
        return allowed;
    });
    return allowed;
}

}  // namespace Quillfen::Platform
