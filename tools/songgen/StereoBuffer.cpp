/*
 * Whole-buffer arithmetic on two channels: mixing, scaling and measuring level. Both channels
 * always get the same gain, which keeps the stereo balance.
 */
#include "StereoBuffer.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::SongGen {

void StereoBuffer::Mix(const StereoBuffer& other, float gain) {
    std::size_t n = std::min(Frames(), other.Frames());
    for (std::size_t i = 0; i < n; ++i) {
        m_left[i] += other.m_left[i] * gain;
        m_right[i] += other.m_right[i] * gain;
    }
}

void StereoBuffer::Scale(float gain) {
    for (std::size_t i = 0; i < Frames(); ++i) {
        m_left[i] *= gain;
        m_right[i] *= gain;
    }
}

// Returns 0 for an empty or silent buffer.
float StereoBuffer::Peak() const {
    float peak = 0.0f;
    for (std::size_t i = 0; i < Frames(); ++i)
        peak = std::max({peak, std::fabs(m_left[i]), std::fabs(m_right[i])});
    return peak;
}

// Pools both channels into one figure: a steady 0.5 on the left with a silent right gives
// sqrt(0.25 / 2), about 0.354.
float StereoBuffer::Rms() const {
    if (Frames() == 0) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i < Frames(); ++i)
        sum += double(m_left[i]) * m_left[i] + double(m_right[i]) * m_right[i];
    return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(Frames()))));
}

}  // namespace Quillfen::SongGen
