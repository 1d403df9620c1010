#pragma once

#include <cstdint>
#include <vector>

// Synthetic music for the analysis tests: mono samples at a rate, with the moments of its hits.
namespace Quillfen::SongImportTest {

struct Signal {
    std::vector<float> samples;
    int rate = 44100;
    std::vector<double> hits;  // seconds
};

// A short bright click (a decaying noise burst) at each of the given moments.
Signal Clicks(const std::vector<double>& times, double seconds, int rate = 44100);
// Clicks on every beat at a tempo, the first after `start` seconds.
Signal ClickTrack(double bpm, double seconds, double start = 0.5);
// Beats with a swung off-beat two thirds of the way to the next beat.
Signal Swung(double bpm, double seconds);
Signal Silence(double seconds);
// A drum kit at a tempo: a low kick on every beat of the bar listed in kickBeats (0-3), a snare
// (a long noise burst) on beats 1 and 3, and a bright hat half way between beats at hatLevel.
Signal Drums(double bpm, double seconds, const std::vector<int>& kickBeats, float hatLevel);
Signal WhiteNoise(double seconds, std::uint32_t seed = 7);
// A melody: notes (a tone and its first harmonics) of `noteSeconds` at each of the given
// moments, stepping through a few pitches between 440 and 880 Hz.
Signal Tune(const std::vector<double>& times, double noteSeconds, double seconds, float level);
// A steady tone whose level is multiplied by gain[i] in the i-th of gain.size() equal parts.
Signal Levels(const std::vector<float>& gain, double seconds);
// Both signals sounding together (hits: the first one's).
Signal Mix(Signal a, const Signal& b);

}  // namespace Quillfen::SongImportTest
