#pragma once

namespace Quillfen::SongGen {

// State-variable filter (trapezoidal integration): stable under fast cutoff sweeps, which the
// filter envelopes of basses and plucks need.
class SvfFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    explicit SvfFilter(Mode mode = Mode::LowPass) : m_mode(mode) {}

    // resonance 0 (none) .. about 0.95 (ringing).
    void Set(double cutoffHz, double resonance);
    float Process(float input);

private:
    Mode m_mode;
    double m_g = 0.0;
    double m_k = 2.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_a3 = 0.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};

}  // namespace Quillfen::SongGen
