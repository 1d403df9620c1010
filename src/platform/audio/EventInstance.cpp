/*
 * Plays one sound through a single channel handle and remembers the volume between plays. Start
 * rewinds a channel that is still playing and otherwise asks the system for a new one.
 */
#include "platform/audio/EventInstance.h"

#include "platform/audio/AudioSystem.h"

namespace Quillfen::Platform {

EventInstance::EventInstance(AudioSystem* system, ChannelGroup* group, std::string path,
                             std::shared_ptr<Sound> sound)
    : m_system(system), m_group(group), m_path(std::move(path)), m_sound(std::move(sound)) {}

void EventInstance::Start() {
    if (!IsValid()) return;
    if (m_channel.IsPlaying()) {
        m_channel.SetPosition(0);
        m_channel.SetPaused(false);
        return;
    }
    m_channel = m_system->PlaySound(m_sound, m_group, true);
    // The volume is set before SetPaused(false), so that it is in place when the channel is let
    // run.
    m_channel.SetVolume(m_volume);
    m_channel.SetPaused(false);
}

void EventInstance::Stop() {
    m_channel.Stop();
    m_channel = {};
}

void EventInstance::Release() {
    // The channel keeps its own reference to the sound and plays out.
    m_system = nullptr;
    m_sound.reset();
    m_channel = {};
}

bool EventInstance::IsPlaying() const {
    return m_channel.IsPlaying();
}

void EventInstance::SetVolume(float volume) {
    // Stored even when nothing plays, because Start applies it to the next channel.
    m_volume = volume;
    m_channel.SetVolume(volume);
}

}  // namespace Quillfen::Platform
