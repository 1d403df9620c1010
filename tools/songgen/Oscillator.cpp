/*
 * Turns a running phase and a frequency into samples, one per call: the shape is read at the
 * current phase, jumps are rounded, then the phase moves on for the next call.
 */
#include "Oscillator.h"

#include <cmath>
#include <numbers>

#include "StereoBuffer.h"

namespace Quillfen::SongGen {
namespace {

// Correction for an upward jump of 2 at phase 0, zero further than dt from the wrap. At t = 0 it
// gives -1, so a pulse's +1 becomes 0.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Oscillator::MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float Oscillator::Next(double frequency) {
    double dt = frequency / kSampleRate;
    // Below half a cycle the two correction zones cannot overlap.
    if (dt > 0.49) dt = 0.49;
    double t = m_phase;
    double value = 0.0;
    switch (m_shape) {
        case Shape::Sine:
            value = std::sin(2.0 * std::numbers::pi * t);
            break;
        case Shape::Triangle:
            value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Shape::Saw:
            value = 2.0 * t - 1.0 - PolyBlep(t, dt);
            break;
        case Shape::Pulse: {
            value = t < m_pulseWidth ? 1.0 : -1.0;
            value += PolyBlep(t, dt);
            double shifted = t - m_pulseWidth;
            if (shifted < 0.0) shifted += 1.0;
            value -= PolyBlep(shifted, dt);
            break;
        }
    }
    m_phase += dt;
    if (m_phase >= 1.0) m_phase -= 1.0;
    return static_cast<float>(value);
}

}  // namespace Quillfen::SongGen
