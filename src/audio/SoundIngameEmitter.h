#pragma once

#include <optional>
#include <string>

#include "platform/audio/AudioEmitter.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class SoundBank;
}

namespace Quillfen {

// The "Sfx" child of the level's emitter pool: one sound-bank event that can be played (from its
// beginning), stopped and asked whether it is still playing.
class SoundIngameEmitter : public Platform::Component {
public:
    SoundIngameEmitter(Platform::SoundBank* bank, std::string eventPath);

    const std::string& Event() const { return m_event; }
    // False when the event is not in the bank (or there is no bank).
    bool Play();
    void Stop();
    bool IsPlaying() const;

private:
    std::string m_event;
    std::optional<Platform::AudioEmitter> m_emitter;
};

}  // namespace Quillfen
