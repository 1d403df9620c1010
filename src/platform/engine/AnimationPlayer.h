#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// Named animation states as state: which one plays and how far it is. A state that does not loop
// stops at its end (IsPlaying false, time kept at the length). Enabling the node plays the
// default state (the first one added) from its start. Time is the scaled frame time x speed.
class AnimationPlayer : public Component {
public:
    float speed = 1;

    void AddState(std::string name, float length, bool loop = false);
    bool HasState(std::string_view name) const;

    // Plays the state from `normalizedTime` (0 = its start). Unknown names are ignored.
    bool Play(std::string_view name, float normalizedTime = 0);
    void Stop() { m_playing = false; }

    const std::string& CurrentState() const;  // empty when there is none
    float StateTime() const { return m_time; }
    float NormalizedTime() const;  // loops count up past 1
    bool IsPlaying() const { return m_playing; }
    int PlayCount() const { return m_playCount; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
    };

    const State* Current() const;

    std::vector<State> m_states;
    int m_current = -1;
    float m_time = 0;
    bool m_playing = false;
    int m_playCount = 0;
};

}  // namespace Quillfen::Platform
