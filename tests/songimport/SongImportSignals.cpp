/*
 * Computes test sounds by formula and notes in hits where they begin, so the right answer for an
 * analysis is known beforehand. ClickTrack and Swung only work out moments and leave the sound to
 * Clicks, while Drums, Tune and Levels write into a buffer from Silence. Random generators start
 * from fixed or given seeds, so repeated calls with the same arguments give the same samples.
 * Overlapping sounds add up without clipping, and whatever would run past the end of the buffer is
 * cut off.
 */
#include "SongImportSignals.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Quillfen::SongImportTest {

Signal Clicks(const std::vector<double>& times, double seconds, int rate) {
    Signal s;
    s.rate = rate;
    s.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const int length = rate / 50;  // 20 ms of decay
    for (double t : times) {
        // The onset is rounded to a whole sample, and hits gets that rounded moment rather than t,
        // so it names the exact sample where the burst begins.
        const auto start = static_cast<std::size_t>(std::lround(t * rate));
        for (int n = 0; n < length && start + static_cast<std::size_t>(n) < s.samples.size(); ++n)
            s.samples[start + static_cast<std::size_t>(n)] += 0.8f * noise(random) * std::exp(-n / (rate * 0.003f));
        s.hits.push_back(static_cast<double>(start) / rate);
    }
    return s;
}

Signal ClickTrack(double bpm, double seconds, double start) {
    std::vector<double> times;
    // Stopping 0.1 s before the end leaves room for the last click: 120 bpm over 3 s gives 0.5,
    // 1.0, 1.5, 2.0 and 2.5.
    for (double t = start; t < seconds - 0.1; t += 60.0 / bpm) times.push_back(t);
    return Clicks(times, seconds);
}

Signal Swung(double bpm, double seconds) {
    std::vector<double> times;
    const double beat = 60.0 / bpm;
    // The loop ends a whole beat early so that the off-beat fits too. At 120 bpm the first pair
    // falls at 0.5 and 0.833 s.
    for (double t = 0.5; t < seconds - beat; t += beat) {
        times.push_back(t);
        times.push_back(t + beat * 2.0 / 3.0);
    }
    return Clicks(times, seconds);
}

Signal Drums(double bpm, double seconds, const std::vector<int>& kickBeats, float hatLevel) {
    Signal s = Silence(seconds);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    auto add = [&](double t, double length, auto sample) {
        const auto start = static_cast<std::size_t>(std::lround(t * s.rate));
        for (int n = 0; n < static_cast<int>(length * s.rate) && start + static_cast<std::size_t>(n) < s.samples.size(); ++n)
            s.samples[start + static_cast<std::size_t>(n)] += sample(static_cast<double>(n) / s.rate);
    };
    const double beat = 60.0 / bpm;
    for (int i = 0; 0.5 + (i + 1) * beat < seconds; ++i) {
        const double t = 0.5 + i * beat;
        if (std::find(kickBeats.begin(), kickBeats.end(), i % 4) != kickBeats.end()) {
            // A kick's pitch falls from 150 to 50 Hz as it dies away.
            add(t, 0.15, [](double x) {
                // The phase is the integral of the falling pitch, 50 + 100 * exp(-x / 0.02) Hz,
                // which keeps the sweep smooth.
                const double phase = 2 * 3.14159265 * (50 * x + 100 * 0.02 * (1 - std::exp(-x / 0.02)));
                return static_cast<float>(0.9 * std::exp(-x / 0.06) * std::sin(phase));
            });
            s.hits.push_back(t);
        }
        // Kicks draw no random numbers, so changing kickBeats alone leaves the noise of snare and
        // hat as it was. Only kicks are entered in hits.
        if (i % 2 == 1) add(t, 0.12, [&](double x) { return static_cast<float>(0.9 * std::exp(-x / 0.04)) * noise(random); });
        add(t + beat / 2, 0.02, [&](double x) { return hatLevel * static_cast<float>(std::exp(-x / 0.004)) * noise(random); });
    }
    return s;
}

Signal Silence(double seconds) {
    Signal s;
    s.samples.assign(static_cast<std::size_t>(seconds * s.rate), 0.0f);
    return s;
}

Signal WhiteNoise(double seconds, std::uint32_t seed) {
    Signal s;
    s.samples.resize(static_cast<std::size_t>(seconds * s.rate));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& v : s.samples) v = noise(random);
    return s;
}

Signal Tune(const std::vector<double>& times, double noteSeconds, double seconds, float level) {
    Signal s = Silence(seconds);
    static constexpr double kPitches[] = {440, 523.25, 659.26, 587.33, 783.99, 698.46, 880};
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double hz = kPitches[i % std::size(kPitches)];
        const auto start = static_cast<std::size_t>(std::lround(times[i] * s.rate));
        const auto length = static_cast<std::size_t>(noteSeconds * s.rate);
        for (std::size_t n = 0; n < length && start + n < s.samples.size(); ++n) {
            const double x = static_cast<double>(n) / s.rate;
            // A 5 ms attack, a slow decay and a 20 ms release, so a note ends without a click.
            const double release = std::min(1.0, (noteSeconds - x) / 0.02);
            const double envelope = std::min(1.0, x / 0.005) * std::exp(-x / (2 * noteSeconds)) * release;
            double v = 0;
            for (int h = 1; h <= 4; ++h) v += std::sin(2 * 3.14159265 * hz * h * x) / h;
            s.samples[start + n] += static_cast<float>(level * envelope * v / 2);
        }
        s.hits.push_back(static_cast<double>(start) / s.rate);
    }
    return s;
}

Signal Levels(const std::vector<float>& gain, double seconds) {
    Signal s = Silence(seconds);
    // Needs at least one gain and no more gains than samples. Ten samples and three gains give
    // parts of 3; the tenth sample, at 9 / 3 = 3, is held to the last gain.
    const std::size_t part = s.samples.size() / gain.size();
    for (std::size_t n = 0; n < s.samples.size(); ++n)
        s.samples[n] = 0.5f * gain[std::min(gain.size() - 1, n / part)] *
                       static_cast<float>(std::sin(2 * 3.14159265 * 220 * static_cast<double>(n) / s.rate));
    return s;
}

// The first signal sets length and rate as well; the rest of a longer b is dropped. Nothing is
// resampled, so both rates have to match.
Signal Mix(Signal a, const Signal& b) {
    for (std::size_t n = 0; n < a.samples.size() && n < b.samples.size(); ++n) a.samples[n] += b.samples[n];
    return a;
}

}  // namespace Quillfen::SongImportTest
