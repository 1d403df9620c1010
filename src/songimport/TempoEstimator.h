#pragma once

#include <optional>
#include <vector>

#include "songimport/OnsetDetector.h"

namespace Quillfen::SongImport {

// The song's beat: the period from the autocorrelation of the onset novelty, then a beat grid
// (period and phase) fitted to the onsets that fall on it, so a long song gives its tempo to a
// fraction of a BPM. Music without a steady beat gives no grid.
class TempoEstimator {
public:
    static constexpr double MinBpm = 60;
    static constexpr double MaxBpm = 180;
    // Share of the onsets' strength that must lie on the grid (beats, halves and thirds)
    // for the music to count as having one.
    static constexpr double MinConfidence = 0.5;

    struct BeatGrid {
        double period = 0;  // seconds per beat
        double phase = 0;   // time of a beat
        double confidence = 0;
        double Bpm() const { return 60.0 / period; }
        // The nearest beat subdivision (quarters and thirds of a beat) within tolerance seconds.
        std::optional<double> Snap(double time, double tolerance) const;
    };

    static std::optional<BeatGrid> Estimate(const OnsetDetector::Analysis& analysis);
};

}  // namespace Quillfen::SongImport
