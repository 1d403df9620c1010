#pragma once

#include <cstddef>

#include "platform/engine/Routine.h"

namespace Quillfen::Platform {

class Node;
class Collider;

// Behaviour attached to a Node. Lifecycle, in order:
//   Awake       once, at AddComponent
//   OnEnable    whenever it becomes enabled while its node is active in the hierarchy
//   Start       once, in the Update stage of the first frame in which it is active and enabled,
//               before its first Update (components added during a frame start on the next one)
//   Update / LateUpdate   every frame while active and enabled, in creation order
//   OnDisable   whenever it stops being active and enabled (disabled, node deactivated, destroyed);
//               its routines stop with it
//   OnDestroy   once, at the end of the frame in which its node was destroyed
// Trigger callbacks reach every component of the node, enabled or not, so a disabled
// behaviour can enable itself in response to a contact.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The node it is attached to; not available in the constructor (use Awake).
    Node& GetNode() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; the frame loop resumes it afterwards.
    // Refused (empty handle, warning) while the component is not active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class Node;
    friend class ComponentRegistry;

    // Calls a lifecycle function; an exception is logged and does not stop the frame.
    void Call(void (Component::*callback)());
    // Brings OnEnable/OnDisable in line with the enabled flag and the node's state.
    void Refresh();

    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_live = false;  // OnEnable delivered without a matching OnDisable
    bool m_started = false;
    bool m_dying = false;  // its node is being destroyed
    bool m_destroyNotified = false;
    std::size_t m_slot = static_cast<std::size_t>(-1);  // place in the update order
};

}  // namespace Quillfen::Platform
