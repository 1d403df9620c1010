/*
 * Opens an SDL output device and feeds it from the mixer on SDL's audio thread. Open tries the
 * normal audio subsystem first and then the dummy driver, and remembers which was initialised so
 * that Close can undo the right one. The device stays paused until Start has set the mixer and the
 * time origin that Callback reads.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/StderrCapture.h"

namespace Quillfen::Platform {

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::TryOpen(int sampleRate, int bufferFrames, std::string* error) {
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and buffer size may differ from the request; SDL converts the rest, so
    // Callback can count on float stereo.
    m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (m_id == 0) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    // The obtained values are kept, since Callback works out buffer lengths from the real rate.
    m_rate = have.freq;
    m_frames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver != nullptr ? driver : "";
    return true;
}

AudioDevice::Kind AudioDevice::Open(int sampleRate, int bufferFrames, std::string* error) {
    Close();
    std::string reason;
    // Without a sound card the ALSA library prints a screenful on its own; the game says it once.
    StderrCapture quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_subsystem = true;
        if (TryOpen(sampleRate, bufferFrames, &reason))
            return m_driver == "dummy" ? Kind::Dummy : Kind::Hardware;
        // Undone before the fallback, which initialises audio again under another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    } else {
        reason = SDL_GetError();
    }
    // No usable device: the dummy driver keeps real-time pacing.
    if (SDL_AudioInit("dummy") == 0) {
        m_driverOnly = true;
        if (TryOpen(sampleRate, bufferFrames, &reason)) return Kind::Dummy;
        SDL_AudioQuit();
        m_driverOnly = false;
    }
    if (error != nullptr) *error = "no audio device: " + reason;
    return Kind::None;
}

void AudioDevice::Start(AudioMixer* mixer, std::chrono::steady_clock::time_point origin) {
    if (m_id == 0) return;
    m_mixer = mixer;
    m_origin = origin;
    m_timer.Reset();
    // Unpausing comes last because the callback may run at once and reads the fields set above.
    SDL_PauseAudioDevice(m_id, 0);
}

void AudioDevice::Close() {
    // The device closes before its driver shuts down and before m_mixer is cleared, so no callback
    // is left using either. Calling Close again does nothing.
    if (m_id != 0) SDL_CloseAudioDevice(m_id);  // waits for a running callback
    m_id = 0;
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_driverOnly) SDL_AudioQuit();
    m_subsystem = m_driverOnly = false;
    m_mixer = nullptr;
}

void AudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    // A frame is two floats, 8 bytes: 4096 bytes make 512 frames, about 10.7 ms at 48000 Hz.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (self->m_mixer == nullptr) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    const std::chrono::duration<double> now = std::chrono::steady_clock::now() - self->m_origin;
    const double stamp = self->m_timer.Stamp(now.count(), static_cast<double>(frames) / self->m_rate);
    self->m_mixer->Mix(reinterpret_cast<float*>(stream), frames, stamp);
}

}  // namespace Quillfen::Platform
