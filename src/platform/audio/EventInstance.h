#pragma once

#include <memory>
#include <string>

#include "platform/audio/Channel.h"

namespace Quillfen::Platform {

class AudioSystem;
class ChannelGroup;
class Sound;

// One playable copy of a sound-bank event. Start plays it from the beginning, also when it is
// already playing; Stop silences it; Release lets a playing sound finish and makes the
// instance unusable. A default-constructed instance is invalid and does nothing.
class EventInstance {
public:
    EventInstance() = default;
    EventInstance(AudioSystem* system, ChannelGroup* group, std::string path, std::shared_ptr<Sound> sound);

    bool IsValid() const { return m_system != nullptr && m_sound != nullptr; }
    const std::string& Path() const { return m_path; }

    void Start();
    void Stop();
    void Release();
    bool IsPlaying() const;
    void SetVolume(float volume);
    // The channel of the current play (invalid when not playing).
    Channel GetChannel() const { return m_channel; }

private:
    AudioSystem* m_system = nullptr;
    ChannelGroup* m_group = nullptr;
    std::string m_path;
    std::shared_ptr<Sound> m_sound;
    Channel m_channel;
    float m_volume = 1.0f;
};

}  // namespace Quillfen::Platform
