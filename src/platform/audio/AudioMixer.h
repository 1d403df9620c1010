#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioCommand.h"
#include "platform/audio/SpscQueue.h"
#include "platform/audio/Voice.h"
#include "platform/audio/VoiceStatus.h"

namespace Quillfen::Platform {

// Sums every voice into its channel group, runs the group's units, and the groups into the
// output. Mix() is what the device callback calls: it only applies queued commands and mixes,
// with every buffer allocated up front.
class AudioMixer {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kMaxGroups = 16;
    // Longest single mix; longer requests are mixed in pieces of this size.
    static constexpr int kMaxFrames = 4096;

    explicit AudioMixer(int sampleRate);

    int SampleRate() const { return m_sampleRate; }

    // Main thread: false when the queue is full (retry after the mixer ran).
    bool Send(const AudioCommand& command) { return m_commands.Push(command); }
    // Latest command sequence the mixer has applied.
    uint64_t AppliedCommand() const { return m_applied.load(std::memory_order_acquire); }
    const VoiceStatus& Status(int slot) const { return m_status[static_cast<size_t>(slot)]; }

    // Audio thread: writes frames of interleaved stereo to out. now is the clock time of the
    // first frame, in seconds.
    void Mix(float* out, int frames, double now);
    // Applies pending commands without mixing (the virtual clock does this when the queue fills).
    void ApplyCommands();
    // Applies pending commands and lets every voice drop blocks made stale by a seek, so the
    // streaming side can decode for the new positions before the next mix.
    void PrepareStreams();

    // Seconds spent inside Mix and frames mixed, for measuring the mixing cost.
    double MixSeconds() const { return m_mixSeconds.load(std::memory_order_relaxed); }
    uint64_t MixedFrames() const { return m_mixedFrames.load(std::memory_order_relaxed); }

private:
    struct Group {
        float Volume = 1.0f;
        std::array<AudioDsp*, AudioCommand::kMaxDsps> Dsps{};
    };
    void Apply(const AudioCommand& c);
    void MixPiece(float* out, int frames, double now);

    int m_sampleRate;
    SpscQueue<AudioCommand> m_commands{4096};
    std::array<Voice, kMaxVoices> m_voices{};
    std::array<VoiceStatus, kMaxVoices> m_status{};
    std::array<Group, kMaxGroups> m_groups{};
    float m_masterVolume = 1.0f;
    uint64_t m_lastApplied = 0;
    std::atomic<uint64_t> m_applied{0};
    std::unique_ptr<float[]> m_groupBuffer;
    std::atomic<double> m_mixSeconds{0.0};
    std::atomic<uint64_t> m_mixedFrames{0};
};

}  // namespace Quillfen::Platform
