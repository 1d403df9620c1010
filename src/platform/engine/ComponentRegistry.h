#pragma once

#include <cstddef>

namespace Quillfen::Platform {

class Component;

// Every live component in creation order: the order of Start, Update and LateUpdate.
// Engine-internal; the frame loop drives it.
class ComponentRegistry {
public:
    static void Register(Component* component);
    static void Unregister(Component* component);
    static std::size_t Count();

    // The Update stage: Start for components that have not started yet, then Update.
    // Components created during the stage are left for the next frame.
    static void RunUpdate();
    static void RunLateUpdate();

    // Component code (a lifecycle callback or a routine step) is on the stack. Scene changes
    // wait for the end of a frame then, so nothing is torn down under a running callback.
    static bool InCallback();
    struct CallbackScope {
        CallbackScope();
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
    };
};

}  // namespace Quillfen::Platform
