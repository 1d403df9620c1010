#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ClearabilityVerifier.h"
#include "data/SongDataModel.h"

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen chart ...`: tools for chart files.
void AddChartCommands(CLI::App& app, CommandContext& context, int& exitCode);

// `chart check FILE [--music FILE]`: 0 for a good chart (its warnings as `warning: ...` lines
// on stderr, the same ones a play prints), 1 when a file cannot be read, 2 for a bad chart.
int RunChartCheck(const std::string& file, const std::string& music = {});

// The chart's warnings, one `warning: ...` line each on stderr.
void PrintChartWarnings(const std::vector<std::string>& warnings);

// `chart layout FILE`: prepares the chart as a level does and prints every note's layout fields
// as one JSON object. 0 when done, 1 when the file cannot be read, 2 for a bad chart or option.
struct ChartLayoutOptions {
    std::string file;
    std::optional<std::uint64_t> seed;  // the process's default seed when not given
    std::int32_t stars = 0;             // the player's total stars, for the minimum distance
    std::optional<float> roadSpeed;     // 210 x DurationNote when not given
    bool play = false;                  // prepare and spawn in a headless autoplay level instead
};
int RunChartLayout(const ChartLayoutOptions& options);

// `chart verify FILE [--seed N] [--stars N]`: lays the chart out as a level of that seed does and
// looks for a movement of the gun that takes every box and touches no prop. 0 clearable (with the
// tightest moment), 3 not clearable (the first note no movement takes, and why), 2 bad chart or
// option, 1 when the file cannot be read.
struct ChartVerifyOptions {
    std::string file;
    std::optional<std::uint64_t> seed;
    std::int32_t stars = 0;
};
int RunChartVerify(const ChartVerifyOptions& options);

// `chart import FILE [--out F] [--difficulty NAME]`: a .osu, .sm or .ssc chart and the music it
// names become one of our songs, stored in the data folder's local catalogue (or, with --out, as a
// chart file with its music beside it). Prints what was skipped, merged or dropped. 0 when done,
// 1 when a file cannot be read, 2 for a damaged chart or music that is refused.
struct ChartImportOptions {
    std::string file;
    std::string out;
    std::string difficulty;
};
int RunChartImport(const ChartImportOptions& options);

// The gun as the level moves it, for verifying a chart a command makes (roadSpeed 0: the chart's).
Corvala::ClearabilityVerifier::Limits GunLimits(float roadSpeed);

// Stores a made song in the data folder's local catalogue: 0 with the new record, or the
// command's exit code (1 when a file cannot be written, 2 when the list is damaged) after the
// reason on stderr.
int StoreLocalSong(const std::string& name, const std::string& artist, const std::string& chart, const std::string& ogg,
                   std::optional<SongDataModel>& song);

// Reads a whole file for a command; prints the reason on stderr when it cannot.
bool ReadInputFile(const std::string& file, std::string& text);

}  // namespace Quillfen::App
