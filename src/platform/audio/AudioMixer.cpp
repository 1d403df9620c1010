/*
 * Turns queued commands and the state of the voices into output samples. Mix applies the commands
 * in the order they were sent, then cuts the request into pieces no longer than the group buffer.
 * Each piece sums the voices of one group at a time, runs that group's units on the sum, adds it
 * to the output and finally publishes where the voices stand. m_lastApplied belongs to the mixing
 * side; m_applied is the copy that other threads read, stored after the last piece.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio/AudioDsp.h"

namespace Quillfen::Platform {
namespace {

inline float Limit(float x) {
    // NaN is the one value that differs from itself, and clamp would let it through.
    if (x != x) return 0.0f;  // a damaged stream must not poison the device
    return std::clamp(x, -1.0f, 1.0f);
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate)
    : m_sampleRate(sampleRate), m_groupBuffer(std::make_unique<float[]>(2 * kMaxFrames)) {}

void AudioMixer::ApplyCommands() {
    AudioCommand c;
    while (m_commands.Pop(c)) {
        Apply(c);
        // Only the private counter moves here. AppliedCommand() shows the new number after the
        // next Mix, so commands applied outside Mix do not count as done yet.
        m_lastApplied = c.Sequence;
    }
}

void AudioMixer::Apply(const AudioCommand& c) {
    const auto slot = static_cast<size_t>(c.Slot);
    switch (c.Type) {
        case AudioCommand::Kind::StartVoice:
            m_voices[slot].Start(c.Start);
            break;
        case AudioCommand::Kind::StopVoice:
            m_voices[slot].Stop();
            break;
        case AudioCommand::Kind::Seek:
            m_voices[slot].Seek(c.Frame, c.Epoch);
            break;
        case AudioCommand::Kind::SetPaused:
            m_voices[slot].SetPaused(c.Flag);
            break;
        case AudioCommand::Kind::SetPitch:
            m_voices[slot].SetPitch(c.Value);
            break;
        case AudioCommand::Kind::SetVolume:
            m_voices[slot].SetVolume(static_cast<float>(c.Value));
            break;
        case AudioCommand::Kind::SetLoop:
            m_voices[slot].SetLoop(c.Flag);
            break;
        case AudioCommand::Kind::SetGroupVolume:
            m_groups[slot].Volume = static_cast<float>(c.Value);
            break;
        case AudioCommand::Kind::SetGroupDsps:
            // The whole array is copied, so null entries in the command clear places left from a
            // longer chain.
            std::copy_n(c.Dsps, AudioCommand::kMaxDsps, m_groups[slot].Dsps.begin());
            break;
        case AudioCommand::Kind::SetMasterVolume:
            m_masterVolume = static_cast<float>(c.Value);
            break;
    }
}

void AudioMixer::PrepareStreams() {
    ApplyCommands();
    for (Voice& voice : m_voices) voice.DropStaleBlocks();
}

void AudioMixer::Mix(float* out, int frames, double now) {
    const auto started = std::chrono::steady_clock::now();
    PrepareStreams();
    for (int done = 0; done < frames;) {
        int n = std::min(kMaxFrames, frames - done);
        // Each piece gets its own start time. For 6000 frames at 48000 Hz the pieces are 4096 and
        // 1904 frames, and the second starts at now + 4096 / 48000, about 0.085 s later.
        MixPiece(out + 2 * done, n, now + static_cast<double>(done) / m_sampleRate);
        done += n;
    }
    // Stored after the mixing, so a thread that sees a number here knows that the pieces mixed in
    // this call are finished and what the command replaced can be freed.
    m_applied.store(m_lastApplied, std::memory_order_release);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    // A separate load and store is enough because one thread at a time runs Mix; with two,
    // additions would get lost.
    m_mixSeconds.store(m_mixSeconds.load(std::memory_order_relaxed) + spent.count(),
                       std::memory_order_relaxed);
    m_mixedFrames.store(m_mixedFrames.load(std::memory_order_relaxed) + static_cast<uint64_t>(frames),
                        std::memory_order_relaxed);
}

void AudioMixer::MixPiece(float* out, int frames, double now) {
    const size_t samples = 2 * static_cast<size_t>(frames);
    std::memset(out, 0, samples * sizeof(float));
    // Taken before Render moves the voices, so that the status can give both ends of the piece.
    // wasActive lets a voice that ends within the piece make a last report.
    std::array<double, kMaxVoices> before{};
    std::array<bool, kMaxVoices> wasActive{};
    for (int v = 0; v < kMaxVoices; ++v) {
        const Voice& voice = m_voices[static_cast<size_t>(v)];
        wasActive[static_cast<size_t>(v)] = voice.Active();
        if (voice.Active()) before[static_cast<size_t>(v)] = voice.Position();
    }

    // One pass finds the groups that have something to play, so silent frames (most of a
    // headless level) cost little.
    std::uint32_t audibleGroups = 0;
    for (const Voice& voice : m_voices) {
        // Group 5 sets bit 5, the value 32. A voice whose group is outside 0 to 15 sets no bit and
        // is not rendered below either.
        if (voice.Audible() && voice.Group() >= 0 && voice.Group() < kMaxGroups) audibleGroups |= 1u << voice.Group();
    }

    float* buffer = m_groupBuffer.get();
    for (int g = 0; g < kMaxGroups; ++g) {
        Group& group = m_groups[static_cast<size_t>(g)];
        const bool audible = (audibleGroups & (1u << g)) != 0;
        if (audible) {
            std::memset(buffer, 0, samples * sizeof(float));
            for (Voice& voice : m_voices) {
                if (voice.Group() == g && voice.Audible()) voice.Render(buffer, frames, m_sampleRate);
            }
        }
        for (AudioDsp* dsp : group.Dsps) {
            if (dsp == nullptr) continue;
            if (audible)
                dsp->Process(buffer, frames, m_sampleRate);
            else
                dsp->Idle();
        }
        if (!audible) continue;
        // The volume comes after the units, so they work on the group's sum at a level that does
        // not depend on it.
        for (size_t i = 0; i < samples; ++i) out[i] += buffer[i] * group.Volume;
    }
    // With no audible group the output still holds the zeros from memset.
    if (audibleGroups != 0) {
        for (size_t i = 0; i < samples; ++i) out[i] = Limit(out[i] * m_masterVolume);
    }

    const double duration = static_cast<double>(frames) / m_sampleRate;
    for (int v = 0; v < kMaxVoices; ++v) {
        const Voice& voice = m_voices[static_cast<size_t>(v)];
        // A slot that was free before and after this piece has nothing new to report.
        if (!voice.Active() && !wasActive[static_cast<size_t>(v)]) continue;
        // The command number and epoch let a reader tell whether this snapshot already reflects
        // its latest seek.
        m_status[static_cast<size_t>(v)].Publish({m_lastApplied, voice.Epoch(),
                                                  before[static_cast<size_t>(v)], voice.Position(), now,
                                                  duration, voice.Ended()});
    }
}

}  // namespace Quillfen::Platform
