#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/audio/CallbackTimer.h"

namespace Quillfen::Platform {

class AudioMixer;

// The SDL2 output device (float stereo). When no real device opens it falls back to SDL's
// "dummy" driver, which consumes audio in real time without a sound card, so the song clock
// still runs at the speed of a real device.
class AudioDevice {
public:
    enum class Kind { None, Hardware, Dummy };

    ~AudioDevice();

    // Opens the device paused; *error says why when it returns Kind::None.
    Kind Open(int sampleRate, int bufferFrames, std::string* error);
    // Starts calling mixer->Mix from the device thread. now() values are seconds since origin.
    void Start(AudioMixer* mixer, std::chrono::steady_clock::time_point origin);
    void Close();

    int SampleRate() const { return m_rate; }
    int BufferFrames() const { return m_frames; }
    const std::string& DriverName() const { return m_driver; }

private:
    static void Callback(void* user, uint8_t* stream, int bytes);
    bool TryOpen(int sampleRate, int bufferFrames, std::string* error);

    uint32_t m_id = 0;
    bool m_subsystem = false;   // audio initialised through SDL_InitSubSystem
    bool m_driverOnly = false;  // or through SDL_AudioInit("dummy")
    int m_rate = 0;
    int m_frames = 0;
    std::string m_driver;
    AudioMixer* m_mixer = nullptr;
    std::chrono::steady_clock::time_point m_origin;
    CallbackTimer m_timer;  // device thread only
};

}  // namespace Quillfen::Platform
