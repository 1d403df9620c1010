/*
 * Filters one sample at a time, with coefficients from Set and two integrator states kept between
 * calls. Set leaves those states alone, so the cutoff can move in mid-sound.
 */
#include "SvfFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

void SvfFilter::Set(double cutoffHz, double resonance) {
    // The upper limit, 19845 Hz, keeps the tangent below its pole at half the sample rate.
    double cutoff = std::clamp(cutoffHz, 20.0, 0.45 * kSampleRate);
    m_g = std::tan(std::numbers::pi * cutoff / kSampleRate);
    // Resonance 0 gives a damping of 2; the clamp at 0.98 keeps it at 0.04 or more.
    m_k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
    m_a1 = 1.0 / (1.0 + m_g * (m_g + m_k));
    m_a2 = m_g * m_a1;
    m_a3 = m_g * m_a2;
}

float SvfFilter::Process(float input) {
    double v3 = input - m_ic2;
    double v1 = m_a1 * m_ic1 + m_a2 * v3;
    double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    switch (m_mode) {
        case Mode::LowPass:
            return static_cast<float>(v2);
        case Mode::BandPass:
            return static_cast<float>(v1);
        case Mode::HighPass:
            return static_cast<float>(input - m_k * v1 - v2);
    }
    return static_cast<float>(v2);
}

}  // namespace Quillfen::SongGen
