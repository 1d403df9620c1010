/*
 * Play creates the event's instance when there is none yet and reuses it on later calls, until
 * SetEvent switches to a different path.
 */
#include "platform/audio/AudioEmitter.h"

#include "platform/audio/SoundBank.h"

namespace Quillfen::Platform {

AudioEmitter::AudioEmitter(SoundBank& bank, std::string eventPath)
    : m_bank(bank), m_event(std::move(eventPath)) {}

void AudioEmitter::SetEvent(const std::string& eventPath) {
    if (eventPath == m_event) return;
    Stop();
    // Without dropping the old instance, the next Play would find it valid and restart the
    // previous event.
    m_instance = {};
    m_event = eventPath;
}

bool AudioEmitter::Play() {
    if (!m_instance.IsValid()) m_instance = m_bank.CreateInstance(m_event);
    if (!m_instance.IsValid()) return false;
    m_instance.Start();
    return true;
}

void AudioEmitter::Stop() {
    m_instance.Stop();
}

bool AudioEmitter::IsPlaying() const {
    return m_instance.IsPlaying();
}

}  // namespace Quillfen::Platform
