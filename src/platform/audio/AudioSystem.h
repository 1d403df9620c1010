#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioCommand.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Channel.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/SongClock.h"
#include "platform/audio/Sound.h"
#include "platform/audio/StreamingThread.h"

namespace Quillfen::Platform {

class AudioDsp;
class AudioStream;

// The audio engine. Every method is for the main thread; Update(dt) must run once per frame.
//
// Three backends:
//  - Device: an SDL2 output device (float stereo at the rate and buffer size of the settings);
//    a streaming thread decodes music ahead and the device thread only mixes.
//  - Dummy: the same with SDL's "dummy" driver, chosen when no device opens; audio goes nowhere
//    but is consumed in real time, so positions advance with the wall clock.
//  - Virtual: no device and no threads. Update(dt) mixes exactly dt of output, so a channel
//    advances by dt times its pitch, deterministically and as fast as the machine goes. Also
//    used, driven by the frame time, when not even the dummy driver opens.
//
// Channels and channel groups belong to the system: they must not be used after Release() or
// the system's destruction. Sounds are shared and may outlive it.
class AudioSystem {
public:
    enum class Mode { Device, Virtual };
    enum class Backend { None, Device, Dummy, Virtual };

    struct Settings {
        Mode RunMode = Mode::Device;
        int SampleRate = 48000;
        int BufferFrames = 512;
    };

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // False only when the settings are unusable; a missing device falls back as described.
    bool Initialize(const Settings& settings, std::string* error = nullptr);
    void Release();
    // The most recently initialised system, or nullptr.
    static AudioSystem* Current();

    Backend GetBackend() const { return m_backend; }
    int SampleRate() const { return m_mixer ? m_mixer->SampleRate() : 0; }
    int BufferFrames() const { return m_bufferFrames; }

    // Frame-loop step: advances the virtual clock and reclaims finished channels.
    void Update(double dt);
    // Clock the positions are interpolated against, in seconds.
    double Now() const;

    // Sounds; the same as Sound::FromFile / FromMemory.
    std::shared_ptr<Sound> CreateSound(const std::filesystem::path& path, Sound::Mode mode,
                                       AudioError* error = nullptr);
    std::shared_ptr<Sound> CreateSound(std::string bytes, Sound::Mode mode, AudioError* error = nullptr);

    // The group every channel without a group plays in.
    ChannelGroup* GetMasterChannelGroup() { return m_groups.empty() ? nullptr : m_groups[0].get(); }
    // nullptr when all group slots are taken.
    ChannelGroup* CreateChannelGroup(const std::string& name);
    ChannelGroup* FindChannelGroup(const std::string& name) const;
    // Every group that is not released, the master group first.
    std::vector<ChannelGroup*> ChannelGroups() const;
    // Stops its channels and drops its units; the pointer stays safe to hold but does nothing.
    void ReleaseChannelGroup(ChannelGroup* group);
    void SetMasterVolume(float volume);

    // Starts sound on a new channel at position 0. An invalid Channel when the system is not
    // initialised, every voice is busy, or the stream cannot be opened.
    Channel PlaySound(std::shared_ptr<Sound> sound, ChannelGroup* group, bool paused, bool loop = false);

    // Channels currently held (playing, paused, or not yet reclaimed).
    int ActiveChannels() const;
    // Bytes of decoded audio held: stream rings plus decoded samples of playing channels.
    size_t BufferBytes() const;
    // Seconds spent mixing and frames mixed since start.
    double MixSeconds() const { return m_mixer ? m_mixer->MixSeconds() : 0.0; }
    uint64_t MixedFrames() const { return m_mixer ? m_mixer->MixedFrames() : 0; }

private:
    friend class Channel;
    friend class ChannelGroup;

    struct Record {
        enum class Status { Free, Playing, Retiring };
        Status State = Status::Free;
        uint32_t Generation = 0;
        uint64_t RetireAt = 0;
        uint64_t LastCommand = 0;   // latest command about this channel
        uint64_t LastPosition = 0;  // latest command that moved its position
        std::shared_ptr<Sound> Clip;
        std::unique_ptr<AudioStream> Stream;
        ChannelGroup* Group = nullptr;
        bool Paused = false;
        bool Loop = false;
        float Pitch = 1.0f;
        float Volume = 1.0f;
        uint32_t Epoch = 0;
        uint64_t StartFrame = 0;
        mutable SongClock Clock;  // reading a position advances its guard
    };

    Record* Find(const Channel& channel);
    const Record* Find(const Channel& channel) const;
    uint64_t Send(AudioCommand command);
    uint64_t SendVoice(Record& r, int slot, AudioCommand::Kind type);
    void Seek(Record& r, int slot, uint64_t frame);
    double PositionSamples(const Record& r, int slot) const;
    void StopChannel(Record& r, int slot);
    void Reclaim();
    void MixVirtual(double dt);
    void Retire(std::shared_ptr<AudioDsp> dsp, uint64_t sequence);

    Backend m_backend = Backend::None;
    int m_bufferFrames = 0;
    std::unique_ptr<AudioMixer> m_mixer;
    AudioDevice m_device;
    StreamingThread m_streaming;
    std::chrono::steady_clock::time_point m_origin;
    uint64_t m_sequence = 0;
    std::array<Record, AudioMixer::kMaxVoices> m_records;
    std::vector<std::unique_ptr<ChannelGroup>> m_groups;  // slot = index; released ones are replaced
    std::vector<std::unique_ptr<ChannelGroup>> m_releasedGroups;
    std::vector<std::pair<uint64_t, std::shared_ptr<AudioDsp>>> m_retiredDsps;
    // Virtual clock: output time requested and frames actually mixed.
    double m_virtualTarget = 0.0;
    uint64_t m_virtualFrames = 0;
    std::unique_ptr<float[]> m_scratch;
};

}  // namespace Quillfen::Platform
