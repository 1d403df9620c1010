/*
 * Renders one note event at a time as samples added to a stereo buffer. Render picks the drum or
 * the tone path from the voice; each path looks up a small shape record, builds its own
 * oscillators, filters and noise, then loops over the frames and mixes in one sample per side.
 * Drums take their duration from the table and end in a short fade, while tones last for the note
 * plus its release and are shaped by an Envelope. Synthesis state is local to the call and
 * randomness is seeded from the note, so notes do not influence each other.
 */
#include "Instrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Envelope.h"
#include "Oscillator.h"
#include "Rng.h"
#include "SvfFilter.h"

namespace Quillfen::SongGen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest frame. Seconds must not be negative, because the unsigned result would
// wrap to a huge index.
std::size_t FrameOf(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// Equal-power pan gains for -1 (left) .. 1 (right).
struct Pan {
    // The squares of the two gains sum to 1. Centre gives 0.707 on both sides; a pan of 0.3 gives
    // about 0.52 left and 0.85 right.
    explicit Pan(double pan)
        : left(static_cast<float>(std::cos((pan + 1.0) * std::numbers::pi / 4.0))),
          right(static_cast<float>(std::sin((pan + 1.0) * std::numbers::pi / 4.0))) {}
    float left;
    float right;
};

// Linear fade over the last 4 ms of a fixed-length hit.
float TailFade(double t, double length) {
    constexpr double kFade = 0.004;
    double left = length - t;
    return left >= kFade ? 1.0f : static_cast<float>(std::max(0.0, left / kFade));
}

// Noise held for `hold` samples: the gritty noise channel of old game consoles.
class SteppedNoise {
public:
    SteppedNoise(std::uint32_t seed, int hold) : m_rng(seed), m_hold(hold) {}
    float Next() {
        // The first call draws because the count starts at 0; with a hold of 4, draws fall on
        // calls 0, 4, 8 and so on. Hold must not be 0.
        if (m_count++ % m_hold == 0) m_value = m_rng.Noise();
        return m_value;
    }

private:
    Rng m_rng;
    int m_hold;
    int m_count = 0;
    float m_value = 0.0f;
};

struct DrumShape {
    double length;
    double pan;
    bool stereoNoise;
};

// Only the riser follows the event's length, with a floor of 0.2 s; other hits ring for their
// fixed time. A voice not listed gets length 0, hence no frames and no sound.
DrumShape ShapeOf(Voice voice, double eventLength) {
    switch (voice) {
        case Voice::Kick:
            return {0.45, 0.0, false};
        case Voice::Snare:
            return {0.32, 0.05, false};
        case Voice::Clap:
            return {0.3, -0.05, false};
        case Voice::HatClosed:
            return {0.08, 0.3, false};
        case Voice::HatOpen:
            return {0.38, 0.3, false};
        case Voice::Crash:
            return {2.2, 0.0, true};
        case Voice::Shaker:
            return {0.12, -0.35, false};
        case Voice::Riser:
            return {std::max(0.2, eventLength), 0.0, true};
        case Voice::ChipKick:
            return {0.2, 0.0, false};
        case Voice::ChipSnare:
            return {0.22, 0.0, false};
        case Voice::ChipHat:
            return {0.06, 0.2, false};
        default:
            return {0.0, 0.0, false};
    }
}

}  // namespace

void Instrument::Render(const NoteEvent& note, StereoBuffer& out, double wow) {
    // Depends on the declaration order of Voice: drums must come no later than ChipHat, or they
    // would be sent to the tone path. Wow goes to tones only, so drum pitch stays steady.
    if (note.voice <= Voice::ChipHat) {
        RenderDrum(note, out);
    } else {
        RenderTone(note, out, wow);
    }
}

void Instrument::RenderDrum(const NoteEvent& note, StereoBuffer& out) {
    DrumShape shape = ShapeOf(note.voice, note.length);
    Pan pan(shape.pan);
    // Two streams from one seed, so the sides of a stereo hit differ. The added constants keep
    // them apart even for seed 0, which gives 1 and 7.
    Rng noiseLeft(note.seed * 2654435761u + 1u);
    Rng noiseRight(note.seed * 2246822519u + 7u);
    SvfFilter filterLeft(SvfFilter::Mode::HighPass);
    SvfFilter filterRight(SvfFilter::Mode::HighPass);
    SvfFilter band(SvfFilter::Mode::BandPass);
    SteppedNoise chipNoise(note.seed + 11u, note.voice == Voice::ChipHat ? 2 : 4);
    Oscillator chipSquare(Oscillator::Shape::Pulse);
    switch (note.voice) {
        case Voice::Snare:
            filterLeft.Set(1400.0, 0.1);
            break;
        case Voice::Clap:
            band.Set(1150.0, 0.55);
            break;
        case Voice::HatClosed:
        case Voice::HatOpen:
            filterLeft.Set(7500.0, 0.2);
            break;
        case Voice::Crash:
            filterLeft.Set(4200.0, 0.1);
            filterRight.Set(4200.0, 0.1);
            break;
        case Voice::Shaker:
            filterLeft.Set(6000.0, 0.1);
            break;
        default:
            break;
    }

    std::size_t first = FrameOf(note.start);
    auto frames = FrameOf(shape.length);
    double phase = 0.0;
    float velocity = note.velocity;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        float left = 0.0f;
        float right = 0.0f;
        bool stereo = false;
        switch (note.voice) {
            case Voice::Kick: {
                double f = 47.0 + 125.0 * std::exp(-t / 0.032);
                // Phase is accumulated because the pitch moves: it drops from 172 Hz towards 47 Hz
                // and passes about 93 Hz after 32 ms. Computing sin(2 * pi * f * t) with a
                // changing f would bend the sweep.
                phase += f / kSampleRate;
                double body = std::sin(kTwoPi * phase) * Envelope::Decay(t, 0.3, 0.001);
                double click = noiseLeft.Noise() * Envelope::Decay(t, 0.0015, 0.0005) * 0.3;
                // Soft clipping thickens the body; dividing by tanh(1.6) maps an input of 1 back
                // to exactly 1.
                left = static_cast<float>(std::tanh(1.6 * (body + click)) / std::tanh(1.6));
                break;
            }
            case Voice::Snare: {
                double tone = std::sin(kTwoPi * 188.0 * t) * Envelope::Decay(t, 0.05) * 0.45 +
                              std::sin(kTwoPi * 335.0 * t) * Envelope::Decay(t, 0.03) * 0.2;
                double noise = filterLeft.Process(noiseLeft.Noise()) * Envelope::Decay(t, 0.11) * 0.8;
                left = static_cast<float>(tone + noise);
                break;
            }
            case Voice::Clap: {
                double env = 0.0;
                // Three quick bursts 9 ms apart, then a longer tail from 26 ms. Decay returns 0
                // for negative times, which keeps each burst silent until its offset.
                for (double offset : {0.0, 0.009, 0.018}) env += Envelope::Decay(t - offset, 0.004, 0.0005);
                env += Envelope::Decay(t - 0.026, 0.1) * 0.8;
                left = static_cast<float>(band.Process(noiseLeft.Noise()) * env * 1.6);
                break;
            }
            case Voice::HatClosed:
                left = filterLeft.Process(noiseLeft.Noise()) * Envelope::Decay(t, 0.022) * 0.55f;
                break;
            case Voice::HatOpen:
                left = filterLeft.Process(noiseLeft.Noise()) * Envelope::Decay(t, 0.14) * 0.45f;
                break;
            case Voice::Crash: {
                float env = Envelope::Decay(t, 0.75) * 0.4f;
                left = filterLeft.Process(noiseLeft.Noise()) * env;
                right = filterRight.Process(noiseRight.Noise()) * env;
                stereo = true;
                break;
            }
            case Voice::Shaker:
                left = filterLeft.Process(noiseLeft.Noise()) * Envelope::Decay(t, 0.035, 0.012) * 0.5f;
                break;
            case Voice::Riser: {
                double progress = t / shape.length;
                // The sweep is exponential, so it rises evenly in pitch: 300 Hz at the start,
                // about 1340 Hz halfway, 6000 Hz at the end. The cutoff moves, so it is set per
                // sample, unlike those chosen before the loop.
                band.Set(300.0 * std::pow(20.0, progress), 0.6);
                float env = static_cast<float>(progress * progress * 0.5);
                float shared = band.Process(noiseLeft.Noise());
                // Each side makes its own draw from noiseRight, so the faint hiss differs left to
                // right around the shared band of noise.
                left = shared * env + noiseRight.Noise() * env * 0.05f;
                right = shared * env - noiseRight.Noise() * env * 0.05f;
                stereo = true;
                break;
            }
            case Voice::ChipKick: {
                double f = 52.0 + 190.0 * std::exp(-t / 0.02);
                left = chipSquare.Next(f) * Envelope::Decay(t, 0.08) * 0.8f;
                break;
            }
            case Voice::ChipSnare:
                left = chipNoise.Next() * Envelope::Decay(t, 0.075) * 0.6f +
                       chipSquare.Next(230.0) * Envelope::Decay(t, 0.02) * 0.25f;
                break;
            case Voice::ChipHat:
                left = chipNoise.Next() * Envelope::Decay(t, 0.016) * 0.4f;
                break;
            default:
                return;
        }
        // Exponential decays do not reach zero by themselves: an open hat is still near 7% of its
        // peak at 0.38 s and would stop with a step without this fade.
        float fade = TailFade(t, shape.length) * velocity;
        if (stereo) {
            out.Add(first + i, left * fade, right * fade);
        } else {
            out.Add(first + i, left * fade * pan.left, left * fade * pan.right);
        }
    }
}

namespace {

struct ToneShape {
    Envelope envelope;
    float gain;
};

// Stab, Arp and Pluck have a sustain of 0, so they die away even while the note is held. An
// unlisted voice gets a gain of 0.
ToneShape ToneOf(Voice voice) {
    switch (voice) {
        case Voice::Lead:
            return {Envelope(0.006, 0.25, 0.75, 0.12), 0.5f};
        case Voice::ChipLead:
            return {Envelope(0.003, 0.12, 0.8, 0.05), 0.32f};
        case Voice::Bass:
            return {Envelope(0.004, 0.2, 0.7, 0.05), 0.55f};
        case Voice::ChipBass:
            return {Envelope(0.003, 0.08, 0.9, 0.03), 0.5f};
        case Voice::Reese:
            return {Envelope(0.012, 0.3, 0.85, 0.08), 0.32f};
        case Voice::Pad:
            return {Envelope(0.25, 0.9, 0.75, 0.6), 0.28f};
        case Voice::EPiano:
            return {Envelope(0.003, 1.6, 0.3, 0.35), 0.28f};
        case Voice::Stab:
            return {Envelope(0.003, 0.14, 0.0, 0.08), 0.4f};
        case Voice::Arp:
            return {Envelope(0.002, 0.12, 0.0, 0.03), 0.26f};
        case Voice::Pluck:
            return {Envelope(0.002, 0.3, 0.0, 0.1), 0.32f};
        default:
            return {Envelope(0.01, 0.1, 0.5, 0.1), 0.0f};
    }
}

}  // namespace

void Instrument::RenderTone(const NoteEvent& note, StereoBuffer& out, double wow) {
    ToneShape shape = ToneOf(note.voice);
    Rng rng(note.seed + 3u);
    double base = Oscillator::MidiToHz(note.midi);
    // Each draw advances rng, so adding or reordering these oscillators changes the values the
    // later ones receive for the same note seed.
    Oscillator saw(Oscillator::Shape::Saw, rng.Uniform());
    Oscillator saw2(Oscillator::Shape::Saw, rng.Uniform());
    Oscillator saw3(Oscillator::Shape::Saw, rng.Uniform());
    Oscillator pulse(Oscillator::Shape::Pulse, rng.Uniform(), 0.5);
    Oscillator sub(Oscillator::Shape::Sine);
    Oscillator triangle(Oscillator::Shape::Triangle);
    SvfFilter filterLeft;
    SvfFilter filterRight;
    if (note.voice == Voice::ChipLead) pulse.SetPulseWidth(0.25);
    if (note.voice == Voice::Arp) pulse.SetPulseWidth(0.125);

    std::size_t first = FrameOf(note.start);
    // The release is rendered past the note's end: a 1 s pad takes 1.6 s of frames.
    auto frames = FrameOf(shape.envelope.Length(note.length));
    double carrierPhase = 0.0;
    double modulatorPhase = 0.0;
    double tinePhase = 0.0;
    float gain = shape.gain * note.velocity;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double absolute = note.start + t;
        // Wow is a fractional pitch depth, so 0.002 means 0.2% either way. It runs on song time
        // rather than note time, so notes sounding together drift together.
        double f = base * (1.0 + wow * std::sin(kTwoPi * 0.55 * absolute));
        float env = shape.envelope.At(t, note.length) * gain;
        float left = 0.0f;
        float right = 0.0f;
        switch (note.voice) {
            case Voice::Lead: {
                // Vibrato fades in between 0.18 s and 0.43 s, so short notes stay straight and
                // long ones reach a depth of about 8 cents.
                double vibrato =
                    std::min(1.0, std::max(0.0, (t - 0.18) / 0.25)) * 0.0045 * std::sin(kTwoPi * 5.5 * t);
                double fv = f * (1.0 + vibrato);
                float s = 0.55f * saw.Next(fv) + 0.45f * pulse.Next(fv * 1.004);
                filterLeft.Set(1400.0 + 3200.0 * Envelope::Decay(t, 0.22), 0.25);
                left = right = filterLeft.Process(s);
                break;
            }
            case Voice::ChipLead: {
                double vibrato =
                    std::min(1.0, std::max(0.0, (t - 0.12) / 0.15)) * 0.006 * std::sin(kTwoPi * 6.0 * t);
                filterLeft.Set(6500.0, 0.0);
                left = right = filterLeft.Process(pulse.Next(f * (1.0 + vibrato)));
                break;
            }
            case Voice::Bass: {
                float s = 0.6f * saw.Next(f) + 0.6f * sub.Next(f);
                // Velocity opens the filter as well as raising the level: the cutoff peaks near
                // 1640 Hz at velocity 1 and near 910 Hz at 0.5, then falls towards 170 Hz.
                filterLeft.Set(170.0 + 1500.0 * note.velocity * Envelope::Decay(t, 0.11), 0.3);
                left = right = filterLeft.Process(s);
                break;
            }
            case Voice::ChipBass:
                left = right = triangle.Next(f);
                break;
            case Voice::Reese: {
                // Song time keeps this slow sweep between 260 and 780 Hz running across notes
                // instead of restarting it at each one.
                double cutoff = 520.0 + 260.0 * std::sin(kTwoPi * 0.35 * absolute);
                filterLeft.Set(cutoff, 0.3);
                filterRight.Set(cutoff, 0.3);
                // The sub skips the filters and is equal on both sides, which keeps the low end
                // centred while the detuned saws spread left and right.
                float s = 0.9f * sub.Next(f);
                left = filterLeft.Process(saw.Next(f * 0.993)) * 0.7f + s;
                right = filterRight.Process(saw2.Next(f * 1.007)) * 0.7f + s;
                break;
            }
            case Voice::Pad: {
                double cutoff = 900.0 + 1500.0 * note.velocity;
                filterLeft.Set(cutoff, 0.1);
                filterRight.Set(cutoff, 0.1);
                float a = saw.Next(f * 0.9942);
                float b = saw2.Next(f);
                float c = saw3.Next(f * 1.0058);
                // The outer saws have mirrored weights, so the low one leans left and the high one
                // right, yet both contribute 1.05 to the sum of the sides.
                left = filterLeft.Process(a * 0.8f + b * 0.55f + c * 0.25f);
                right = filterRight.Process(c * 0.8f + b * 0.55f + a * 0.25f);
                break;
            }
            case Voice::EPiano: {
                // Modulation depth falls from 1.85 to 0.25, so the attack is bright and the rest
                // mellow. Carrier and modulator share one frequency, which keeps the overtones
                // harmonic.
                double index = 1.6 * std::exp(-t / 0.35) + 0.25;
                modulatorPhase += f / kSampleRate;
                carrierPhase += f / kSampleRate;
                tinePhase += 4.0 * f / kSampleRate;
                double s = std::sin(kTwoPi * carrierPhase + index * std::sin(kTwoPi * modulatorPhase)) +
                           0.12 * std::sin(kTwoPi * tinePhase) * std::exp(-t / 0.12);
                // Opposite signs on the two sides make the sound sway between them while their sum
                // stays constant.
                double tremolo = 0.25 * std::sin(kTwoPi * 3.5 * absolute);
                left = static_cast<float>(s * (1.0 - tremolo));
                right = static_cast<float>(s * (1.0 + tremolo));
                break;
            }
            case Voice::Stab: {
                // The cutoff snaps up to near 3000 Hz and falls back towards 500 Hz, which gives
                // the chord its bite.
                filterLeft.Set(500.0 + 2600.0 * Envelope::Decay(t, 0.07), 0.35);
                float s = 0.5f * saw.Next(f * 0.996) + 0.5f * saw2.Next(f * 1.004) + 0.3f * pulse.Next(f);
                left = right = filterLeft.Process(s);
                break;
            }
            case Voice::Arp:
                filterLeft.Set(5000.0, 0.0);
                left = right = filterLeft.Process(pulse.Next(f));
                break;
            case Voice::Pluck: {
                filterLeft.Set(350.0 + 4200.0 * Envelope::Decay(t, 0.06), 0.2);
                float s = 0.6f * saw.Next(f) + 0.4f * pulse.Next(f * 2.0);
                left = right = filterLeft.Process(s);
                break;
            }
            default:
                return;
        }
        // The envelope comes after the filter and its linear release ends at zero, so tones need
        // no TailFade.
        out.Add(first + i, left * env, right * env);
    }
}

}  // namespace Quillfen::SongGen
