#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// A pressable part of the display with click handlers, called in the order they were added.
class Button : public Component {
public:
    using Handler = std::function<void()>;

    bool interactable = true;
    // The name of the handler the button calls ("OnButtonPlay"), so scripts and tools can find it.
    std::string actionName;

    int AddListener(Handler handler);  // returns an id > 0 (0 for an empty handler)
    void RemoveListener(int id);
    void RemoveAllListeners() { m_handlers.clear(); }
    std::size_t ListenerCount() const { return m_handlers.size(); }

    // Interactable, active and enabled, and no canvas group above it holding it back.
    bool IsInteractable() const;
    // A click: runs the handlers when interactable; returns whether it did.
    bool Click();

private:
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextId = 1;
};

}  // namespace Quillfen::Platform
