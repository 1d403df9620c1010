#pragma once

#include <string>

#include "platform/audio/EventInstance.h"

namespace Quillfen::Platform {

class SoundBank;

// A sound-bank event placed in the scene: the object a scene node carries to make a sound.
// Playing restarts the event from the beginning. The position is kept for the scene; the mix is
// not spatialised (the game's sounds are all heard at the player's position).
class AudioEmitter {
public:
    struct Vector3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    AudioEmitter(SoundBank& bank, std::string eventPath = {});

    // Changing the event stops the current one.
    void SetEvent(const std::string& eventPath);
    const std::string& Event() const { return m_event; }
    void SetPosition(const Vector3& position) { m_position = position; }
    const Vector3& Position() const { return m_position; }

    // False when the event is not in the bank.
    bool Play();
    void Stop();
    bool IsPlaying() const;

private:
    SoundBank& m_bank;
    std::string m_event;
    Vector3 m_position;
    EventInstance m_instance;
};

}  // namespace Quillfen::Platform
