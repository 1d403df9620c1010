#pragma once

namespace Quillfen::SongGen {

// Band-limited oscillator with a phase in [0, 1). Saw and pulse use PolyBLEP corrections so
// high leads do not alias into harsh whistles.
class Oscillator {
public:
    enum class Shape { Sine, Triangle, Saw, Pulse };

    explicit Oscillator(Shape shape, double phase = 0.0, double pulseWidth = 0.5)
        : m_shape(shape), m_phase(phase), m_pulseWidth(pulseWidth) {}

    // One sample at `frequency` Hz; advances the phase.
    float Next(double frequency);
    void SetPulseWidth(double width) { m_pulseWidth = width; }

    static double MidiToHz(double midi);

private:
    Shape m_shape;
    double m_phase;
    double m_pulseWidth;
};

}  // namespace Quillfen::SongGen
