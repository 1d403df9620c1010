/*
 * Keeps a list of named states and a clock for the current one. Play selects a state and sets the
 * clock, Update moves it forward by scaled frame time, and a state that does not loop stops itself
 * at its length. The first state added is the default, played on enable.
 */
#include "platform/engine/AnimationPlayer.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace Quillfen::Platform {
namespace {

// CurrentState returns a reference, so the empty result needs a string that outlives the call.
const std::string kNone;

}  // namespace

void AnimationPlayer::AddState(std::string name, float length, bool loop) {
    m_states.push_back({std::move(name), std::max(0.0f, length), loop});
    // The default state of a player that is already live starts as it would have on enable.
    if (m_states.size() == 1 && IsActiveAndEnabled()) Play(m_states.front().name);
}

bool AnimationPlayer::HasState(std::string_view name) const {
    return std::any_of(m_states.begin(), m_states.end(), [&](const State& s) { return s.name == name; });
}

// Playing the current state again restarts it and raises the play count. A start of 0.5 in a state
// of length 2 sets the time to 1.
bool AnimationPlayer::Play(std::string_view name, float normalizedTime) {
    auto it = std::find_if(m_states.begin(), m_states.end(), [&](const State& s) { return s.name == name; });
    if (it == m_states.end()) return false;
    // An index stays valid when AddState makes the vector reallocate; a pointer would not.
    m_current = static_cast<int>(it - m_states.begin());
    m_time = std::max(0.0f, normalizedTime) * it->length;
    m_playing = true;
    ++m_playCount;
    return true;
}

const AnimationPlayer::State* AnimationPlayer::Current() const {
    return m_current < 0 ? nullptr : &m_states[static_cast<std::size_t>(m_current)];
}

const std::string& AnimationPlayer::CurrentState() const {
    const State* s = Current();
    return s == nullptr ? kNone : s->name;
}

float AnimationPlayer::NormalizedTime() const {
    const State* s = Current();
    // Avoids dividing by a zero length: such a state reads 0 while playing and 1 once stopped.
    if (s == nullptr || s->length <= 0) return m_playing ? 0.0f : 1.0f;
    return m_time / s->length;
}

void AnimationPlayer::OnEnable() {
    if (!m_states.empty()) Play(m_states.front().name);
}

void AnimationPlayer::Update() {
    const State* s = Current();
    if (!m_playing || s == nullptr) return;
    m_time += Time::DeltaTime() * speed;
    // A looping state's time is never wrapped, so 5 seconds into a length of 2 reads as 2.5
    // normalized.
    if (s->loop || m_time < s->length) return;
    m_time = s->length;
    m_playing = false;
}

}  // namespace Quillfen::Platform
