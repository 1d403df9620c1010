/*
 * Forwards playback to an audio emitter that is built only when a bank is given; without one, Play
 * and IsPlaying return false and Stop does nothing.
 */
#include "audio/SoundIngameEmitter.h"

#include "platform/audio/SoundBank.h"

namespace Quillfen {

SoundIngameEmitter::SoundIngameEmitter(Platform::SoundBank* bank, std::string eventPath)
    : m_event(std::move(eventPath)) {
    if (bank != nullptr) m_emitter.emplace(*bank, m_event);
}

bool SoundIngameEmitter::Play() {
    return m_emitter && m_emitter->Play();
}

void SoundIngameEmitter::Stop() {
    if (m_emitter) m_emitter->Stop();
}

bool SoundIngameEmitter::IsPlaying() const {
    return m_emitter && m_emitter->IsPlaying();
}

}  // namespace Quillfen
