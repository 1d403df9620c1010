/*
 * Keeps click handlers under ids that count up and are not reused, and runs them when the button
 * can react.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/ui/CanvasGroup.h"

namespace Quillfen::Platform {

int Button::AddListener(Handler handler) {
    if (!handler) return 0;
    int id = m_nextId++;
    m_handlers.emplace_back(id, std::move(handler));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(m_handlers, [id](const auto& h) { return h.first == id; });
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    auto handlers = m_handlers;  // a handler may add or remove handlers, or close the popup
    // The copy means a handler removed during this click still runs, and one added waits for the
    // next.
    for (auto& [id, handler] : handlers) handler();
    return true;
}

}  // namespace Quillfen::Platform
