/*
 * Mixes one sound into a stereo buffer by interpolating over a sliding window of four source
 * frames. Render fills the window through Prime, then shifts it with Advance whenever the
 * fractional position m_frac reaches 1. Both take their frames from PullFrame, which reads either
 * a decoded sample or the blocks of a stream. When a stream has nothing to give, the window and
 * position stay as they are, so a later Render resumes at the same spot. Start and Seek go through
 * Reset, which empties the window and sets the epoch that stream blocks are matched against.
 */
#include "platform/audio/Voice.h"

#include <algorithm>

#include "platform/audio/AudioStream.h"

namespace Quillfen::Platform {
namespace {

// The curve passes through x[1] at t = 0 and x[2] at t = 1; x[0] and x[3] only shape the slopes
// there.
inline float Hermite(const float* x, float t) {
    const float c1 = 0.5f * (x[2] - x[0]);
    const float c2 = x[0] - 2.5f * x[1] + 2.0f * x[2] - 0.5f * x[3];
    const float c3 = 0.5f * (x[3] - x[0]) + 1.5f * (x[1] - x[2]);
    return ((c3 * t + c2) * t + c1) * t + x[1];
}

// Epochs count up and wrap at 24 bits; "before" means up to half the range behind.
inline bool EpochBefore(uint32_t a, uint32_t b) {
    // Masking the difference makes the wrap harmless: a = 0xFFFFFF and b = 1 give d = 2, so a
    // still counts as before b.
    uint32_t d = (b - a) & AudioStream::kEpochMask;
    return d != 0 && d < (AudioStream::kEpochMask + 1) / 2;
}

}  // namespace

void Voice::Start(const Params& params) {
    m_params = params;
    m_active = true;
    m_paused = params.Paused;
    m_loop = params.Loop;
    m_pitch = params.Pitch;
    m_volume = params.Volume;
    m_group = params.Group;
    Reset(params.StartFrame, params.Epoch);
}

void Voice::Seek(uint64_t frame, uint32_t epoch) {
    Reset(frame, epoch);
}

void Voice::Reset(uint64_t frame, uint32_t epoch) {
    m_epoch = epoch;
    // A start beyond the sound is clamped to its length, so a voice that does not loop ends at
    // once and a looping sample wraps to frame 0.
    m_startFrame = std::min(frame, m_params.Length);
    m_cursor = m_startFrame;
    m_blockOffset = 0;
    m_filled = 0;
    m_frac = 0.0;
    m_advanced = 0;
    m_ended = !m_loop && m_startFrame >= m_params.Length;
}

double Voice::Position() const {
    // Render adds the step after its last output frame, so m_frac may be left at 1 or more until
    // the next call; the cap counts at most one frame of that.
    return static_cast<double>(m_advanced) + std::min(m_frac, 1.0);
}

Voice::Pull Voice::PullFrame(float& left, float& right) {
    return m_params.Stream != nullptr ? PullStream(left, right) : PullSample(left, right);
}

Voice::Pull Voice::PullSample(float& left, float& right) {
    if (m_cursor >= m_params.Length) {
        if (!m_loop) {
            left = right = 0.0f;
            return Pull::End;
        }
        m_cursor = 0;
    }
    left = m_params.Pcm[2 * m_cursor];
    right = m_params.Pcm[2 * m_cursor + 1];
    ++m_cursor;
    return Pull::Frame;
}

Voice::Pull Voice::PullStream(float& left, float& right) {
    auto& blocks = m_params.Stream->Blocks();
    for (;;) {
        StreamBlock* block = blocks.Front();
        if (block == nullptr) return Pull::Starved;
        // Blocks decoded before the latest start or seek are thrown away. m_blockOffset counts
        // into the front block, so each Pop must reset it.
        if (EpochBefore(block->Epoch, m_epoch)) {
            blocks.Pop();
            m_blockOffset = 0;
            continue;
        }
        // A newer epoch: our own seek command has not reached us yet.
        if (block->Epoch != m_epoch) return Pull::Starved;
        if (m_blockOffset < block->Frames) {
            left = block->Data[2 * m_blockOffset];
            right = block->Data[2 * m_blockOffset + 1];
            ++m_blockOffset;
            return Pull::Frame;
        }
        // The end block stays in the queue, so further pulls keep returning silence with End.
        if (block->End) {
            left = right = 0.0f;
            return Pull::End;
        }
        blocks.Pop();
        m_blockOffset = 0;
    }
}

void Voice::DropStaleBlocks() {
    if (!m_active || m_params.Stream == nullptr) return;
    auto& blocks = m_params.Stream->Blocks();
    while (StreamBlock* block = blocks.Front()) {
        if (!EpochBefore(block->Epoch, m_epoch)) break;
        blocks.Pop();
        m_blockOffset = 0;
    }
}

bool Voice::Prime() {
    // m_filled survives a starved return, so the next call continues with the missing slot. End
    // counts as a silent frame, which lets sounds shorter than three frames fill the window too.
    while (m_filled < 3) {
        float l = 0.0f;
        float r = 0.0f;
        if (PullFrame(l, r) == Pull::Starved) return false;
        m_left[m_filled + 1] = l;
        m_right[m_filled + 1] = r;
        ++m_filled;
    }
    // Nothing precedes the first frame, so it doubles as its own predecessor.
    m_left[0] = m_left[1];
    m_right[0] = m_right[1];
    return true;
}

bool Voice::Advance() {
    float l = 0.0f;
    float r = 0.0f;
    // Pull before shifting: a starved stream must leave the window untouched.
    if (PullFrame(l, r) == Pull::Starved) return false;
    m_left[0] = m_left[1];
    m_left[1] = m_left[2];
    m_left[2] = m_left[3];
    m_left[3] = l;
    m_right[0] = m_right[1];
    m_right[1] = m_right[2];
    m_right[2] = m_right[3];
    m_right[3] = r;
    return true;
}

void Voice::Render(float* out, int frames, int deviceRate) {
    if (!Audible()) return;
    if (m_filled < 3 && !Prime()) return;
    // Source frames per output frame: 44100 Hz on a 48000 Hz device at pitch 1 gives 0.91875.
    const double step = m_pitch * static_cast<double>(m_params.SourceRate) / static_cast<double>(deviceRate);
    const float volume = m_volume;
    for (int i = 0; i < frames; ++i) {
        // A step above 1 can need several shifts: m_frac = 2.5 advances twice and leaves 0.5.
        while (m_frac >= 1.0) {
            if (!Advance()) return;  // starved: hold the position, play silence
            m_frac -= 1.0;
            ++m_advanced;
            // The end is judged by the frame at window slot 1, not by End from a pull, because
            // pulls run two frames ahead of what is heard.
            if (!m_loop && m_startFrame + m_advanced >= m_params.Length) {
                m_ended = true;
                return;
            }
        }
        const auto t = static_cast<float>(m_frac);
        out[2 * i] += volume * Hermite(m_left, t);
        out[2 * i + 1] += volume * Hermite(m_right, t);
        m_frac += step;
    }
}

}  // namespace Quillfen::Platform
