#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace Quillfen::SongImport {

// Where a song's notes begin: spectral flux (the rise of the log spectrum from one frame to the
// next), peaks above a local median, each moment then refined on the waveform itself so a hit
// is placed to the millisecond rather than to the frame.
class OnsetDetector {
public:
    static constexpr int TargetRate = 22050;  // analysed at about this rate (whole-number decimation)
    static constexpr int FrameSize = 512;
    static constexpr int Hop = 128;
    static constexpr int Bands = 3;  // low, mid, high: which one a hit is loudest in picks its sound

    struct Onset {
        double time = 0;      // seconds
        float strength = 0;   // flux above the local median
        int band = 0;         // 0 low .. Bands-1 high
        std::array<float, Bands> bandStrength{};  // the rise in each band, each band to its own scale
        float pitched = 0;    // the part of the rise that lasts: a note's partials, not a drum's hit
        float melody = 0;     // how much the most salient pitch just after rose (log ratio)
        int melodyPitch = 0;  // that pitch (MIDI)
    float melodyLevel = 0;  // how salient that pitch is just after (log scale): the tune stands out
        double sustain = 0;   // seconds that pitch sounds on, about as salient and near the loudest
        // How much the hit counts to a player: its strength, by where it sounds, the hats and
        // cymbals above counting half, as the beat and the tune are what a player follows.
        double Weight() const { return bandStrength[0] + bandStrength[1] + 0.5 * bandStrength[2]; }
    };
    struct Analysis {
        double frameSeconds = 0;          // time between frames
        int rate = 0;                     // rate of the analysed signal
        std::vector<float> novelty;       // per frame: flux above the local median (0 or more)
        std::vector<float> energy;        // per frame: RMS of the frame
        std::vector<std::vector<float>> bandEnergy;  // per frame: log energy of six bands (sections)
        std::vector<Onset> onsets;        // ascending time
        double seconds = 0;
        // The time of a frame's centre.
        double FrameTime(std::size_t frame) const;
    };

    // interleaved: frames x channels samples; progress (0..1) is called now and then.
    static Analysis Analyse(const std::vector<float>& interleaved, int channels, int sampleRate,
                            const std::function<void(double)>& progress = {});
};

}  // namespace Quillfen::SongImport
