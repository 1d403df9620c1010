/*
 * Turns a time since note-on into a gain: Held supplies the attack and decay curve, and At follows
 * it up to the gate, then scales the level reached there down to zero.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::SongGen {

Envelope::Envelope(double attack, double decay, double sustain, double release)
    : m_attack(std::max(attack, 0.002)),
      m_decay(std::max(decay, 0.001)),
      m_sustain(sustain),
      m_release(std::max(release, 0.002)) {}

double Envelope::Held(double time) const {
    if (time < m_attack) return time / m_attack;
    double t = time - m_attack;
    // The factor 3 leaves about 5% of the gap to sustain after one decay time, since exp(-3) is
    // 0.05.
    return m_sustain + (1.0 - m_sustain) * std::exp(-t / m_decay * 3.0);
}

float Envelope::At(double time, double gate) const {
    if (time < 0.0) return 0.0f;
    if (time < gate) return static_cast<float>(Held(time));
    double t = time - gate;
    if (t >= m_release) return 0.0f;
    // Linear tail down from where the note was released.
    return static_cast<float>(Held(gate) * (1.0 - t / m_release));
}

float Envelope::Decay(double time, double tau, double attack) {
    if (time < 0.0) return 0.0f;
    double rise = time < attack ? time / attack : 1.0;
    return static_cast<float>(rise * std::exp(-time / tau));
}

}  // namespace Quillfen::SongGen
