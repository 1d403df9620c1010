#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartImporter.h"
#include "chart/ClearabilityVerifier.h"
#include "chart/ImportedChart.h"
#include "songimport/OnsetDetector.h"
#include "songimport/TempoEstimator.h"

namespace Quillfen::SongImport {

// A chart of our own made from a song's audio alone: taps on its onsets (on the beat grid where
// the music has one), held notes where a note of the tune (at hard, a hit's energy) is sustained,
// a colour switch where the sound of the song changes, as many notes as the difficulty asks for
// and a road speed chosen from the tempo. The chart then goes through the same verdict and verification as any import.
class AudioChartMaker {
public:
    enum class Difficulty { Easy, Normal, Hard };
    static std::optional<Difficulty> ParseDifficulty(const std::string& name);
    static const char* Name(Difficulty difficulty);

    static constexpr double MinSeconds = 20;
    static constexpr double MaxSeconds = 20 * 60;
    // An onset this close to a beat subdivision moves onto it.
    static constexpr double SnapTolerance = 0.025;

    struct Options {
        Difficulty difficulty = Difficulty::Normal;
        std::string name;
        Corvala::ClearabilityVerifier::Limits gun;
    };
    struct Result {
        OnsetDetector::Analysis analysis;
        std::optional<TempoEstimator::BeatGrid> grid;
        Corvala::ImportedChart chart;            // the notes before the verdict
        Corvala::ChartImporter::Result imported;  // the chart as stored
    };

    // The notes of the song (result.chart), before the verdict: false with the reason when there
    // is nothing to chart. Touches no shared state, so it may run on any thread.
    static bool Chart(const std::vector<float>& interleaved, int channels, int sampleRate, const Options& options,
                      Result& out, std::string& error, const std::function<void(double)>& progress = {});
    // The verdict and verification of result.chart into result.imported. The layout walk it runs
    // uses the level's process-wide state: main thread only.
    static bool Verify(Result& result, const Options& options, std::string& error);
    // Both.
    static bool Make(const std::vector<float>& interleaved, int channels, int sampleRate, const Options& options,
                     Result& out, std::string& error, const std::function<void(double)>& progress = {});

    // The steps, for tests and tools.
    // The onsets the notes are made of (snapped to the grid), in time order.
    static std::vector<OnsetDetector::Onset> ChooseOnsets(const OnsetDetector::Analysis& analysis,
                                                          const std::optional<TempoEstimator::BeatGrid>& grid,
                                                          Difficulty difficulty);
    static std::vector<Corvala::ImportedChart::HitObject> ChooseNotes(const OnsetDetector::Analysis& analysis,
                                                                      const std::optional<TempoEstimator::BeatGrid>& grid,
                                                                      Difficulty difficulty);
    // Which beat of four (counted from the grid's phase) starts the bar.
    static int BarPhase(const std::vector<OnsetDetector::Onset>& onsets, const TempoEstimator::BeatGrid& grid);
    // The first bar's start (the earliest at or after 0 s) and a bar's length, in seconds.
    static std::pair<double, double> Bars(const OnsetDetector::Analysis& analysis, const TempoEstimator::BeatGrid& grid);
    static std::vector<double> SectionStarts(const OnsetDetector::Analysis& analysis,
                                             const std::optional<TempoEstimator::BeatGrid>& grid);
    // Per analysis frame: how many times the loudest parts' gap the notes keep there (1 to 2).
    static std::vector<double> GapStretch(const OnsetDetector::Analysis& analysis);
    static float DurationNoteFor(const std::optional<TempoEstimator::BeatGrid>& grid);
};

}  // namespace Quillfen::SongImport
