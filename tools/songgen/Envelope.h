#pragma once

namespace Quillfen::SongGen {

// ADSR amplitude shape evaluated at a time since note-on, for a note held `gate` seconds.
// Attack and release are never shorter than 2 ms, so no note starts or stops with a click.
class Envelope {
public:
    Envelope(double attack, double decay, double sustain, double release);

    float At(double time, double gate) const;
    // Seconds the voice sounds after note-on for a gate, release included.
    double Length(double gate) const { return gate + m_release; }

    // exp(-time / tau) with a short fade-in: the percussive shape of drums and plucks.
    static float Decay(double time, double tau, double attack = 0.002);

private:
    double Held(double time) const;

    double m_attack;
    double m_decay;
    double m_sustain;
    double m_release;
};

}  // namespace Quillfen::SongGen
