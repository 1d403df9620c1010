#pragma once

#include <cstdint>

namespace Quillfen::Platform {

class AudioSystem;
class ChannelGroup;
class Sound;

// A handle to a sound playing in a channel group. Cheap to copy. Once the channel has been
// stopped, or a sound that does not loop has played out and the frame loop has run, the handle
// is invalid and every operation does nothing (getters return 0 / false).
//
// Positions are in the sound's own samples and milliseconds, whatever the pitch or the device
// rate; a position set is read back exactly.
class Channel {
public:
    Channel() = default;

    bool IsValid() const;
    // True from the start until Stop or the end of a sound that does not loop; a paused channel
    // is still playing.
    bool IsPlaying() const;

    // Milliseconds from the start of the sound. Set rounds up to the next sample so that a
    // following Get returns the same value. Beyond the end: wraps on a looping channel,
    // otherwise ends it.
    void SetPosition(uint32_t ms);
    uint32_t GetPosition() const;
    void SetPositionSamples(uint64_t sample);
    // Fractional samples: while playing this moves smoothly between device callbacks and never
    // goes backwards, except at the loop point or after a SetPosition.
    double GetPositionSamples() const;

    void SetPaused(bool paused);
    bool GetPaused() const;
    // Playback rate: 2 plays twice as fast and an octave up. Clamped to [0, 8].
    void SetPitch(float pitch);
    float GetPitch() const;
    void SetVolume(float volume);
    float GetVolume() const;
    void SetLoop(bool loop);
    bool GetLoop() const;
    void Stop();

    const Sound* GetSound() const;
    ChannelGroup* GetGroup() const;

    bool operator==(const Channel& other) const = default;

private:
    friend class AudioSystem;
    Channel(AudioSystem* system, int slot, uint32_t generation)
        : m_system(system), m_slot(slot), m_generation(generation) {}

    AudioSystem* m_system = nullptr;
    int m_slot = -1;
    uint32_t m_generation = 0;
};

}  // namespace Quillfen::Platform
