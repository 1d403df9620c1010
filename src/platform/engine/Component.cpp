/*
 * Keeps a component's callbacks and routines in step with its enabled flag and its node.
 * SetEnabled goes through Refresh, which compares the wanted state with m_live and delivers
 * OnEnable or OnDisable only on a change. Routines are held by RoutineScheduler with the component
 * as owner, so they can be stopped together here and in the destructor.
 */
#include "platform/engine/Component.h"

#include <exception>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/RoutineScheduler.h"

namespace Quillfen::Platform {

Component::~Component() {
    RoutineScheduler::StopAll(this);
    ComponentRegistry::Unregister(this);
}

Node& Component::GetNode() const {
    return *m_node;
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Refresh();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_node != nullptr && m_node->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled() || m_dying || m_node->IsDestroyed()) {
        Log::Warning("StartRoutine ignored: the component is not active and enabled");
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    // Only this component's own routines.
    if (IsRoutineRunning(handle)) RoutineScheduler::Stop(handle);
}

void Component::StopAllRoutines() {
    RoutineScheduler::StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return RoutineScheduler::IsRunning(handle) && RoutineScheduler::Owner(handle) == this;
}

void Component::Call(void (Component::*callback)()) {
    // Marks component code as running until this function is left, also when the callback throws.
    ComponentRegistry::CallbackScope scope;
    try {
        (this->*callback)();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in a component of \"") + m_node->GetName() + "\": " + e.what());
    } catch (...) {
        Log::Error("unknown exception in a component of \"" + m_node->GetName() + "\"");
    }
}

void Component::Refresh() {
    bool live = IsActiveAndEnabled() && !m_dying;
    if (live == m_live) return;
    // Stored before the callback, so an OnEnable that calls SetEnabled(false) reaches a nested
    // Refresh that sees true and delivers the matching OnDisable.
    m_live = live;
    if (live) {
        Call(&Component::OnEnable);
        return;
    }
    Call(&Component::OnDisable);
    StopAllRoutines();
}

}  // namespace Quillfen::Platform
