/*
 * Hit-tests the node trees of the enabled canvases and turns finger and mouse input into button
 * clicks. Enabled systems share one list in the order they were enabled, and Update returns at
 * once in any system but the front one. Down remembers the interactable button under a finger; Up
 * hit-tests again and clicks if it finds the same button. CancelPress can drop the remembered
 * press in between.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {
namespace {

// Built on the first call, so it exists by the time any component enables itself.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Depth-first in drawing order; `hit` ends as the last (topmost) target holding the point.
void Search(const Node& node, Vector2 screen, bool blocked, const Node*& hit) {
    if (!node.ActiveInHierarchy()) return;
    if (const auto* group = node.GetComponent<CanvasGroup>();
        group != nullptr && group->IsActiveAndEnabled()) {
        // A group that ignores its parents starts afresh: under a parent group with blocksRaycasts
        // false, blocked arrives true, and a child group with both flags true gives (true &&
        // false) || false, so its targets can be hit again.
        blocked = (blocked && !group->ignoreParentGroups) || !group->blocksRaycasts;
    }
    if (!blocked) {
        const auto* image = node.GetComponent<Image>();
        const auto* rect = node.GetComponent<RectTransform>();
        if (image != nullptr && rect != nullptr && image->raycastTarget && image->IsShown() &&
            rect->ContainsScreenPoint(screen))
            hit = &node;
    }
    // What a mask cuts off cannot be tapped.
    if (node.GetComponent<RectMask>() != nullptr) {
        const auto* rect = node.GetComponent<RectTransform>();
        // The node's own image was tested above; this skips just its children.
        if (rect != nullptr && !rect->ContainsScreenPoint(screen)) return;
    }
    for (const Node* child : node.GetChildren()) Search(*child, screen, blocked, hit);
}

}  // namespace

Node* EventSystem::RaycastTargetAt(Vector2 screen) {
    std::vector<Canvas*> canvases = Canvas::Enabled();
    // A later hit replaces an earlier one, so the highest sortingOrder wins. Canvases of equal
    // order keep their order in Canvas::Enabled, and the later one wins.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const Node* hit = nullptr;
    for (const Canvas* canvas : canvases) Search(canvas->GetNode(), screen, false, hit);
    return const_cast<Node*>(hit);
}

Button* EventSystem::ButtonAt(Vector2 screen) {
    Node* target = RaycastTargetAt(screen);
    return target == nullptr ? nullptr : target->GetComponentInParent<Button>();
}

void EventSystem::CancelPress(int finger) {
    for (EventSystem* system : Systems())
        std::erase_if(system->m_presses, [&](const Press& p) { return p.finger == finger; });
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Without this, a press begun before disabling could still click after the system is enabled
    // again.
    m_presses.clear();
}

void EventSystem::Down(int finger, Vector2 screen) {
    // Keeps at most one press per finger, even if an earlier one never saw its release.
    std::erase_if(m_presses, [&](const Press& p) { return p.finger == finger; });
    Button* button = ButtonAt(screen);
    if (button != nullptr && button->IsInteractable()) m_presses.push_back({finger, button});
}

void EventSystem::Up(int finger, Vector2 screen, bool canceled) {
    auto it =
        std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.finger == finger; });
    if (it == m_presses.end()) return;
    Button* pressed = it->button;
    // Erased before Click, whose listeners may change m_presses and so invalidate the iterator.
    m_presses.erase(it);
    // Compared with what is under the finger now, so a button gone since the press is never used.
    Button* here = ButtonAt(screen);
    if (!canceled && here == pressed) here->Click();
}

EventSystem* EventSystem::Current() {
    return Systems().empty() ? nullptr : Systems().front();
}

void EventSystem::Update() {
    if (Current() != this) return;
    if (!Input::MouseSimulatesTouch()) {
        if (Input::GetMouseButtonDown(0)) Down(Input::kMouseFinger, Input::MousePosition());
        if (Input::GetMouseButtonUp(0)) Up(Input::kMouseFinger, Input::MousePosition(), false);
    }
    for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.phase == TouchPhase::Began) Down(t.fingerId, t.position);
        // A canceled touch goes through Up as well, so that its press is forgotten, but it clicks
        // nothing.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            Up(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
    }
}

}  // namespace Quillfen::Platform
