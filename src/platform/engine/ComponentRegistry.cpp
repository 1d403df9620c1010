#include "platform/engine/ComponentRegistry.h"

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

namespace Quillfen::Platform {
namespace {

struct State {
    std::vector<Component*> entries;  // nullptr where a component was removed; compacted per frame
    std::size_t live = 0;
    int callbackDepth = 0;
};

// Never destroyed, so components outliving static destruction find it intact.
State& S() {
    static State* state = new State;
    return *state;
}

}  // namespace

void ComponentRegistry::Register(Component* component) {
    if (component == nullptr) return;
    auto& s = S();
    component->m_slot = s.entries.size();
    s.entries.push_back(component);
    ++s.live;
}

void ComponentRegistry::Unregister(Component* component) {
    auto& s = S();
    if (component->m_slot >= s.entries.size() || s.entries[component->m_slot] != component) return;
    s.entries[component->m_slot] = nullptr;
    component->m_slot = static_cast<std::size_t>(-1);
    --s.live;
}

std::size_t ComponentRegistry::Count() {
    return S().live;
}

bool ComponentRegistry::InCallback() {
    return S().callbackDepth > 0;
}

ComponentRegistry::CallbackScope::CallbackScope() {
    ++S().callbackDepth;
}

ComponentRegistry::CallbackScope::~CallbackScope() {
    --S().callbackDepth;
}

void ComponentRegistry::RunUpdate() {
    auto& entries = S().entries;
    // Compacting is safe here: nothing iterates the list between frames.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Component* c = entries[i];
        if (c == nullptr) continue;
        c->m_slot = kept;
        entries[kept++] = c;
    }
    entries.resize(kept);

    auto runnable = [](Component* c) { return c != nullptr && c->m_live && !c->m_node->IsDestroyed(); };
    // Start may disable or destroy it; the result says whether it may still update.
    auto startOnce = [&](Component* c) {
        if (!c->m_started) {
            c->m_started = true;
            c->Call(&Component::Start);
        }
        return runnable(c);
    };
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (runnable(entries[i])) startOnce(entries[i]);
    }
    // A component enabled by another's Start or Update still starts before its first Update.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = entries[i];
        if (runnable(c) && startOnce(c)) c->Call(&Component::Update);
    }
}

void ComponentRegistry::RunLateUpdate() {
    auto& entries = S().entries;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = entries[i];
        if (c == nullptr || !c->m_live || !c->m_started || c->m_node->IsDestroyed()) continue;
        c->Call(&Component::LateUpdate);
    }
}

}  // namespace Quillfen::Platform
