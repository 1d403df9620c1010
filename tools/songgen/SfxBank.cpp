/*
 * Renders every sound effect from formulas, with no recorded material. Each effect function sets
 * up its oscillators, filters and noise, then hands Synthesize a lambda that yields one stereo
 * sample for a time in seconds. The lambdas advance that state as they go, so samples must be
 * computed once each and in order. Make collects the results under their event paths and passes
 * each through Finish, which evens out the level and fades the edges. The noise seeds are fixed,
 * so repeated runs draw the same noise.
 */
#include "SfxBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "Envelope.h"
#include "Oscillator.h"
#include "Rng.h"
#include "SvfFilter.h"

namespace Quillfen::SongGen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Sample = std::function<void(double t, float& left, float& right)>;

// Runs the lambda to the end before returning, which is why the effects may capture their local
// oscillators and filters by reference. Both channels start at zero for each frame, so a lambda
// may either assign them or add to them.
StereoBuffer Synthesize(double seconds, const Sample& sample) {
    StereoBuffer out(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < out.Frames(); ++i) {
        float left = 0.0f;
        float right = 0.0f;
        sample(static_cast<double>(i) / kSampleRate, left, right);
        out.Add(i, left, right);
    }
    return out;
}

// Bright laser shot: a pulse diving from 1.9 kHz, with a click of noise on top.
StereoBuffer Shot1() {
    Oscillator pulse(Oscillator::Shape::Pulse, 0.0, 0.3);
    SvfFilter click(SvfFilter::Mode::HighPass);
    click.Set(3000.0, 0.0);
    Rng rng(101);
    return Synthesize(0.17, [&](double t, float& l, float& r) {
        // The pitch falls exponentially towards 350 Hz: 1900 Hz at the start, about 920 Hz after
        // 0.045 s.
        double f = 350.0 + 1550.0 * std::exp(-t / 0.045);
        float s = pulse.Next(f) * Envelope::Decay(t, 0.06, 0.001) +
                  click.Process(rng.Noise()) * Envelope::Decay(t, 0.004);
        l = r = s;
    });
}

// Rounder, lower "pow": sine and saw falling from 900 Hz with a short noise burst.
StereoBuffer Shot2() {
    Oscillator sine(Oscillator::Shape::Sine);
    Oscillator saw(Oscillator::Shape::Saw);
    SvfFilter body;
    SvfFilter burst(SvfFilter::Mode::BandPass);
    burst.Set(2500.0, 0.3);
    Rng rng(202);
    return Synthesize(0.22, [&](double t, float& l, float& r) {
        double f = 160.0 + 740.0 * std::exp(-t / 0.04);
        // The cutoff closes from 3600 Hz towards 600 Hz faster than the pitch falls, so the saw
        // loses its edge early and the sine carries the rest.
        body.Set(600.0 + 3000.0 * std::exp(-t / 0.03), 0.2);
        float s = (sine.Next(f) * 0.7f + body.Process(saw.Next(f)) * 0.5f) * Envelope::Decay(t, 0.07, 0.001) +
                  burst.Process(rng.Noise()) * Envelope::Decay(t, 0.012) * 1.5f;
        l = r = s;
    });
}

// Cannon: deep pitch-dropping boom with a rumble of low noise.
StereoBuffer Cannon() {
    double phase = 0.0;
    SvfFilter rumble;
    Rng rng(303);
    return Synthesize(0.75, [&](double t, float& l, float& r) {
        double f = 38.0 + 150.0 * std::exp(-t / 0.05);
        // Sums the frequency sample by sample. With a falling pitch, sin(2 pi f t) would apply
        // each new f to all the time already passed and bend the sweep.
        phase += f / kSampleRate;
        rumble.Set(200.0 + 1400.0 * std::exp(-t / 0.06), 0.1);
        double s = std::sin(kTwoPi * phase) * Envelope::Decay(t, 0.28, 0.001) +
                   rumble.Process(rng.Noise()) * Envelope::Decay(t, 0.14, 0.001) * 1.2;
        // Soft saturation: it thickens the boom and holds the result within -1 to 1. A value of 1
        // comes out at about 0.96.
        l = r = static_cast<float>(std::tanh(2.0 * s));
    });
}

// Machine gun: five quick rounds, alternating slightly left and right.
StereoBuffer Machine() {
    SvfFilter crack(SvfFilter::Mode::HighPass);
    crack.Set(1500.0, 0.1);
    Oscillator thump(Oscillator::Shape::Pulse);
    Rng rng(404);
    constexpr double kRound = 0.055;
    return Synthesize(0.32, [&](double t, float& l, float& r) {
        // 0.32 s has room for a sixth start at 0.275 s; the cap leaves that time to the fifth
        // round's tail.
        int round = std::min(4, static_cast<int>(t / kRound));
        // Time since this round began. Pitch and envelopes restart from it, while the oscillator,
        // filter and noise run on, so no two rounds get the same noise.
        double local = t - round * kRound;
        double f = 80.0 + 90.0 * std::exp(-local / 0.01);
        float s = crack.Process(rng.Noise()) * Envelope::Decay(local, 0.012, 0.0008) +
                  thump.Next(f) * Envelope::Decay(local, 0.016, 0.0008) * 0.5f;
        // Even rounds are 15% louder on the left and quieter on the right, odd rounds the other
        // way about.
        float side = round % 2 == 0 ? 0.15f : -0.15f;
        l = s * (1.0f + side);
        r = s * (1.0f - side);
    });
}

// Gun change: two rising blips a fifth apart over a sweeping shimmer.
StereoBuffer Change() {
    Oscillator blip(Oscillator::Shape::Pulse, 0.0, 0.25);
    Oscillator sweep(Oscillator::Shape::Sine);
    SvfFilter shimmer(SvfFilter::Mode::HighPass);
    shimmer.Set(6000.0, 0.2);
    Rng rng(505);
    return Synthesize(0.34, [&](double t, float& l, float& r) {
        double note = t < 0.07 ? 880.0 : 1318.5;
        // Restarts the envelope for the second blip; the sweep and the shimmer keep following t
        // across both.
        double local = t < 0.07 ? t : t - 0.07;
        float s = blip.Next(note) * Envelope::Decay(local, t < 0.07 ? 0.05 : 0.09) * 0.6f +
                  sweep.Next(600.0 + 1200.0 * t / 0.34) * Envelope::Decay(t, 0.12) * 0.4f;
        float air = shimmer.Process(rng.Noise()) * Envelope::Decay(t, 0.08) * 0.3f;
        // The noise goes in with opposite signs, which sounds wide in stereo and cancels when the
        // channels are summed to mono.
        l = s + air;
        r = s - air;
    });
}

// Reload: a click, a sliding rasp and a solid clack.
StereoBuffer Reload() {
    SvfFilter click(SvfFilter::Mode::BandPass);
    SvfFilter slide(SvfFilter::Mode::BandPass);
    SvfFilter clack(SvfFilter::Mode::BandPass);
    click.Set(3500.0, 0.5);
    clack.Set(2200.0, 0.5);
    Oscillator ping(Oscillator::Shape::Sine);
    Rng rng(606);
    return Synthesize(0.38, [&](double t, float& l, float& r) {
        // One draw per sample feeds all three filters, so click, rasp and clack are differently
        // coloured views of the same noise.
        float noise = rng.Noise();
        // The band climbs from 900 to 3400 Hz between 0.07 and 0.17 s and holds still outside that
        // span.
        slide.Set(900.0 + 2500.0 * std::clamp((t - 0.07) / 0.1, 0.0, 1.0), 0.4);
        // Half a sine wave from 0.07 to 0.18 s: it starts and ends at zero and peaks at 0.5
        // halfway, so the rasp needs no further fade.
        double slideEnv = t > 0.07 && t < 0.18 ? std::sin(std::numbers::pi * (t - 0.07) / 0.11) * 0.5 : 0.0;
        float s = click.Process(noise) * Envelope::Decay(t, 0.005, 0.0005) * 2.0f +
                  slide.Process(noise) * static_cast<float>(slideEnv) +
                  (clack.Process(noise) * 2.0f + ping.Next(950.0)) * Envelope::Decay(t - 0.22, 0.018, 0.0005);
        l = s * 1.1f;
        r = s * 0.9f;
    });
}

// Coin: the classic two-note chime, B5 then E6.
StereoBuffer Coin() {
    Oscillator square(Oscillator::Shape::Pulse, 0.0, 0.5);
    SvfFilter soften;
    soften.Set(7000.0, 0.0);
    return Synthesize(0.42, [&](double t, float& l, float& r) {
        bool second = t >= 0.075;
        double f = second ? 1318.5 : 987.8;
        // The envelope begins anew with the second note, while the oscillator keeps its phase
        // across the change of pitch.
        float env = second ? Envelope::Decay(t - 0.075, 0.12, 0.001) : Envelope::Decay(t, 0.4, 0.001);
        l = r = soften.Process(square.Next(f)) * env * 0.6f;
    });
}

// Firework: a rising whistle, the burst, then crackles scattered across the stereo field.
StereoBuffer Firework() {
    Oscillator whistle(Oscillator::Shape::Sine);
    SvfFilter boom;
    boom.Set(1200.0, 0.1);
    SvfFilter crackle(SvfFilter::Mode::HighPass);
    crackle.Set(2500.0, 0.2);
    double phase = 0.0;
    Rng rng(808);
    std::vector<std::pair<double, float>> sparks;
    // Each spark is a start time from 0.5 to 1.45 s and a pan from -1 to 1. The last one still
    // ends within the 1.6 s of the effect.
    for (int i = 0; i < 45; ++i) sparks.emplace_back(0.5 + rng.Uniform() * 0.95, rng.Noise());
    std::sort(sparks.begin(), sparks.end());
    return Synthesize(1.6, [&](double t, float& l, float& r) {
        double rise = std::clamp(t / 0.42, 0.0, 1.0);
        // The loudness curve is zero at both ends of the rise and peaks at 0.4 midway, so the
        // whistle has already faded out by 0.42 s, before the branch stops at 0.45 s.
        float w = t < 0.45
                      ? whistle.Next(700.0 + 1900.0 * rise) * static_cast<float>(rise * (1.0 - rise) * 1.6)
                      : 0.0f;
        phase += (55.0 + 60.0 * std::exp(-(t - 0.45) / 0.04)) / kSampleRate;
        float b = (boom.Process(rng.Noise()) * 1.4f + static_cast<float>(std::sin(kTwoPi * phase))) *
                  Envelope::Decay(t - 0.45, 0.22, 0.002);
        float cl = 0.0f;
        float cr = 0.0f;
        for (const auto& [at, pan] : sparks) {
            // A spark sounds for 0.03 s only. Sparks outside that span draw no noise, so changing
            // the span shifts the random sequence for everything after it.
            if (t < at || t > at + 0.03) continue;
            // Later sparks are weaker: one at 1.1 s has about 37% of the strength of one at 0.5 s.
            // Overlapping sparks take turns on the same filter.
            float spark = crackle.Process(rng.Noise()) * Envelope::Decay(t - at, 0.006, 0.0005) *
                          static_cast<float>(std::exp(-(at - 0.5) / 0.6)) * 0.8f;
            // A pan of -1 puts the spark wholly on the left, 0 gives each side half.
            cl += spark * (1.0f - pan) * 0.5f;
            cr += spark * (1.0f + pan) * 0.5f;
        }
        l = w + b + cl;
        r = w + b + cr;
    });
}

// Menu button: a soft, quick tick.
StereoBuffer Button() {
    Oscillator sine(Oscillator::Shape::Sine);
    Oscillator overtone(Oscillator::Shape::Triangle);
    return Synthesize(0.09, [&](double t, float& l, float& r) {
        // A quick drop from 1400 Hz towards 900 Hz; the triangle follows an octave above at a
        // quarter of the level.
        double f = 900.0 + 500.0 * std::exp(-t / 0.01);
        l = r = (sine.Next(f) + overtone.Next(2.0 * f) * 0.25f) * Envelope::Decay(t, 0.022, 0.001);
    });
}

// Miss: a falling, muffled "bwomp" with a scrape of noise.
StereoBuffer Miss() {
    Oscillator saw(Oscillator::Shape::Saw);
    SvfFilter tone;
    SvfFilter scrape;
    scrape.Set(900.0, 0.2);
    Rng rng(1001);
    return Synthesize(0.45, [&](double t, float& l, float& r) {
        double f = 110.0 + 330.0 * std::exp(-t / 0.12);
        // Cutoff and pitch fall together, from 2000 and 440 Hz, which gives the closing-mouth
        // sound.
        tone.Set(500.0 + 1500.0 * std::exp(-t / 0.1), 0.5);
        float env = Envelope::Decay(t, 0.14, 0.003);
        l = r = tone.Process(saw.Next(f)) * env +
                scrape.Process(rng.Noise()) * Envelope::Decay(t, 0.05, 0.002) * 0.6f;
    });
}

// Star: a bright rising arpeggio of bell tones, E6 G#6 B6 E7.
StereoBuffer Star() {
    constexpr double kNotes[] = {1318.5, 1661.2, 1975.5, 2637.0};
    return Synthesize(0.75, [&](double t, float& l, float& r) {
        for (int i = 0; i < 4; ++i) {
            // The notes start 55 ms apart, the last at 0.165 s, and ring over one another.
            double local = t - 0.055 * i;
            if (local < 0.0) continue;
            double f = kNotes[i];
            // The pitch is constant, so the phase comes straight from local and every note starts
            // at zero. The partial at 2.76 times the pitch is no whole multiple, which gives the
            // metallic strike, and it dies away first.
            float bell =
                static_cast<float>(std::sin(kTwoPi * f * local) +
                                   0.3 * std::sin(kTwoPi * 2.76 * f * local) * std::exp(-local / 0.05));
            float env = Envelope::Decay(local, 0.22, 0.001) * 0.5f;
            // Spreads the four notes from left to right: -0.45, -0.15, 0.15, 0.45.
            float pan = -0.45f + 0.3f * static_cast<float>(i);
            l += bell * env * (1.0f - pan);
            r += bell * env * (1.0f + pan);
        }
    });
}

}  // namespace

StereoBuffer SfxBank::Finish(StereoBuffer audio) {
    float peak = audio.Peak();
    // A silent buffer is left as it is, since there is no peak to divide by. Scaling comes before
    // the fades, which can only lower a sample, so kPeak remains the upper limit.
    if (peak > 0.0f) audio.Scale(kPeak / peak);
    // 1 ms in, 12 ms out: no click at either edge.
    std::size_t n = audio.Frames();
    auto in = static_cast<std::size_t>(0.001 * kSampleRate);
    auto out = static_cast<std::size_t>(0.012 * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < in) g = static_cast<float>(i) / static_cast<float>(in);
        // Written as i + out so that the unsigned n - out cannot wrap for a buffer shorter than
        // the fade. The last frame gets exactly 0, and min picks the lower gain where the two
        // fades overlap.
        if (i + out >= n) g = std::min(g, static_cast<float>(n - 1 - i) / static_cast<float>(out));
        audio.Left()[i] *= g;
        audio.Right()[i] *= g;
    }
    return audio;
}

std::vector<SfxBank::Effect> SfxBank::Make() {
    std::vector<Effect> effects;
    // The single way into the list, so no effect can skip Finish. The buffer is moved along, not
    // copied.
    auto add = [&](const char* path, const char* name, StereoBuffer audio) {
        effects.push_back({path, name, Finish(std::move(audio))});
    };
    add("event:/SFX/Short1", "Short1", Shot1());
    add("event:/SFX/Short2", "Short2", Shot2());
    add("event:/SFX/GunCannon", "GunCannon", Cannon());
    add("event:/SFX/GunMachine", "GunMachine", Machine());
    add("event:/SFX/ChangeGun", "ChangeGun", Change());
    add("event:/SFX/GunReload", "GunReload", Reload());
    add("event:/SFX/GunHitCoin", "GunHitCoin", Coin());
    add("event:/SFX/SoundFireWork", "SoundFireWork", Firework());
    add("event:/Master/button_sound", "button_sound", Button());
    add("event:/SFX/miss_shot", "miss_shot", Miss());
    add("event:/Master/star_taked", "star_taked", Star());
    return effects;
}

}  // namespace Quillfen::SongGen
