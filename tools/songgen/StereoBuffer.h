#pragma once

#include <cstddef>
#include <vector>

namespace Quillfen::SongGen {

inline constexpr int kSampleRate = 44100;

// Two channels of float samples at kSampleRate; writes past the end are dropped so a voice's
// release may run over the song's last sample.
class StereoBuffer {
public:
    explicit StereoBuffer(std::size_t frames = 0) : m_left(frames, 0.0f), m_right(frames, 0.0f) {}

    std::size_t Frames() const { return m_left.size(); }
    void Add(std::size_t frame, float left, float right) {
        if (frame >= m_left.size()) return;
        m_left[frame] += left;
        m_right[frame] += right;
    }
    // Adds `other` times gain into this buffer (same length assumed; extra frames are ignored).
    void Mix(const StereoBuffer& other, float gain);
    void Scale(float gain);
    float Peak() const;
    float Rms() const;

    std::vector<float>& Left() { return m_left; }
    std::vector<float>& Right() { return m_right; }
    const std::vector<float>& Left() const { return m_left; }
    const std::vector<float>& Right() const { return m_right; }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
};

}  // namespace Quillfen::SongGen
