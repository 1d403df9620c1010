#pragma once

#include <cstdint>

namespace Quillfen::Platform {

class AudioStream;

// The mixer's side of one channel: reads source frames (a decoded sample or a stream's blocks)
// and adds them, resampled, into a stereo buffer. Lives on the audio thread only.
//
// Resampling is 4-point cubic Hermite: smooth enough for pitch changes of a game (no zipper
// noise, little imaging), cheap enough for dozens of voices, and exact at a rate ratio of 1.
class Voice {
public:
    struct Params {
        const float* Pcm = nullptr;  // interleaved stereo, for a decoded sample
        uint64_t Length = 0;         // source frames
        AudioStream* Stream = nullptr;
        int SourceRate = 48000;
        uint64_t StartFrame = 0;
        uint32_t Epoch = 0;
        bool Loop = false;
        bool Paused = false;
        double Pitch = 1.0;
        float Volume = 1.0f;
        int Group = 0;
    };

    void Start(const Params& params);
    void Stop() { m_active = false; }
    void Seek(uint64_t frame, uint32_t epoch);
    void SetPaused(bool paused) { m_paused = paused; }
    void SetPitch(double pitch) { m_pitch = pitch; }
    void SetVolume(float volume) { m_volume = volume; }
    void SetLoop(bool loop) { m_loop = loop; }

    // Adds frames of output at deviceRate into out (interleaved stereo).
    void Render(float* out, int frames, int deviceRate);
    // Drops decoded blocks of an older start or seek, so the stream refills for the new
    // position even while the voice is paused and not pulling.
    void DropStaleBlocks();

    bool Active() const { return m_active; }
    bool Audible() const { return m_active && !m_paused && !m_ended; }
    bool Ended() const { return m_ended; }
    int Group() const { return m_group; }
    uint32_t Epoch() const { return m_epoch; }
    // Source frames played since the epoch's start frame (not wrapped at the loop point).
    double Position() const;

private:
    enum class Pull { Frame, End, Starved };
    Pull PullFrame(float& left, float& right);
    Pull PullSample(float& left, float& right);
    Pull PullStream(float& left, float& right);
    bool Prime();
    bool Advance();
    void Reset(uint64_t frame, uint32_t epoch);

    Params m_params;
    bool m_active = false;
    bool m_paused = false;
    bool m_ended = false;
    bool m_loop = false;
    double m_pitch = 1.0;
    float m_volume = 1.0f;
    int m_group = 0;
    uint32_t m_epoch = 0;
    uint64_t m_startFrame = 0;
    // History of four source frames; output lies between [1] and [2] at m_frac.
    float m_left[4] = {};
    float m_right[4] = {};
    int m_filled = 0;
    double m_frac = 0.0;
    uint64_t m_advanced = 0;
    uint64_t m_cursor = 0;  // next frame of a decoded sample
    int m_blockOffset = 0;  // next frame of the stream's front block
};

}  // namespace Quillfen::Platform
