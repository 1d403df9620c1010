/*
 * Runs an effect in two phases: m_time grows while it emits, then m_fading shrinks while the
 * leftover particles die out, and Update passes from the first to the second through Stop.
 */
#include "platform/engine/ParticleEffect.h"

#include "platform/engine/Time.h"

namespace Quillfen::Platform {

void ParticleEffect::Play() {
    if (m_playing) return;
    Restart();
}

void ParticleEffect::Restart() {
    m_playing = true;
    m_time = 0;
    m_fading = 0;
    ++m_playCount;
}

void ParticleEffect::Stop() {
    if (!m_playing) return;
    m_playing = false;
    m_fading = startLifetime;
}

void ParticleEffect::Clear() {
    m_playing = false;
    m_fading = 0;
    m_time = 0;
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Restart();
}

void ParticleEffect::OnDisable() {
    Clear();
}

void ParticleEffect::Update() {
    float dt = Time::DeltaTime();
    if (!m_playing) {
        if (m_fading > 0) m_fading -= dt;
        return;
    }
    m_time += dt;
    if (looping || m_time < duration) return;
    Stop();
    // With duration 1, startLifetime 1 and m_time 1.25, Stop sets 1 and this leaves 0.75.
    m_fading -= m_time - duration;  // the lifetime started when emission ended, not now
}

}  // namespace Quillfen::Platform
