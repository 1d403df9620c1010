/*
 * Lets engine tests compare the order of lifecycle calls as one list of strings. Several recorders
 * can share a journal, so their entries interleave in call order and the tag tells them apart.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

namespace Quillfen::Platform::Testing {

using Journal = std::vector<std::string>;

// Writes "<tag>.<callback>" into a journal for every lifecycle call; optional actions run
// inside Start/Update/LateUpdate/OnDestroy so tests can change the world mid-frame.
class Recorder : public Component {
public:
    using Action = std::function<void(Recorder&)>;

    // The journal is borrowed and not checked for null. It must outlive the component, because
    // OnDisable and OnDestroy still write to it.
    Recorder(std::string tag, Journal* journal) : m_tag(std::move(tag)), m_journal(journal) {}

    Action onStart, onUpdate, onLateUpdate, onDestroy, onDisable;

    const std::string& Tag() const { return m_tag; }
    void Note(const std::string& what) { m_journal->push_back(m_tag + "." + what); }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Run("Start", onStart); }
    void Update() override { Run("Update", onUpdate); }
    void LateUpdate() override { Run("LateUpdate", onLateUpdate); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }

private:
    // Logs before acting, so whatever the action adds to the journal lands after this entry. An
    // empty action is skipped.
    void Run(const char* what, const Action& action) {
        Note(what);
        if (action) action(*this);
    }

    std::string m_tag;
    Journal* m_journal;
};

// At this step length 30 frames make 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace Quillfen::Platform::Testing
