#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/TypeOfData.h"
#include "level/LevelTally.h"
#include "level/NoteSpawnRecord.h"

namespace Quillfen::App {

// One level played without a window: the level scene as the game builds it, a fixed frame time,
// one tap to start, and the facts of the run when the level is left.
class HeadlessPlay {
public:
    struct Options {
        std::string chartText;
        std::string musicFile;     // none: the song is the chart's end plus two seconds of silence
        bool musicLoaded = false;  // the sound manager holds the song's music already (a catalogue song)
        std::int32_t songId = 0;
        bool autoplay = false;
        std::optional<std::uint64_t> seed;
        std::optional<std::int32_t> stars;  // stored for the song first (3 plays endless mode)
        float maxSeconds = 600;             // of song time, for levels that do not end by themselves
        float frameTime = 1.0f / 60.0f;
        std::optional<std::int32_t> totalStars;  // the player's stars over all songs (box spacing)
        // When set: where each note was spawned, and the chart as the level prepared it.
        std::vector<Corvala::NoteSpawnRecord>* spawnLog = nullptr;
        Corvala::TypeOfData::SongDataModel* preparedChart = nullptr;
    };
    struct Report {
        std::string result;  // play state when the level was left ("Playing" when cut off)
        std::int32_t Score = 0;
        std::int32_t Star = 0;
        std::int32_t CoinCollected = 0;
        std::int32_t NoteConsumed = 0;
        std::int32_t SongNoteCount = 0;
        std::int32_t perfect = 0;
        std::int32_t cool = 0;
        std::int32_t misses = 0;
        std::int32_t wrongShots = 0;
        std::int32_t maxCombo = 0;
        std::int32_t feverStarts = 0;
        std::int32_t keysCollected = 0;
        std::int32_t passes = 0;
        Corvala::LevelTally::Counts tally;  // what became of each note of the chart
        float maxGameSpeed = 0;
        std::int64_t frames = 0;
        double simSeconds = 0;
        double wallSeconds = 0;
        std::string endReason;  // "empty_life" or "wrong_shot" for a death
        std::vector<std::string> warnings;  // the chart's, as `chart check` gives them
    };

    // Plays the level; false with the reason when the chart or the music cannot be used.
    static bool Run(const Options& options, Report& report, std::string& error);
    static std::string ToJson(const Report& report);
    static std::string ToText(const Report& report);
    // "notes: N = H hit (P perfect, C cool, F fever start) + M missed + ...": the chart's notes
    // by what became of them, adding up to N.
    static std::string TallyLine(const Corvala::LevelTally::Counts& tally);
    // The counters of the level last played and its play state, for runs that left it by
    // themselves (a session driven by a script).
    static Report LevelLeft();
};

}  // namespace Quillfen::App
