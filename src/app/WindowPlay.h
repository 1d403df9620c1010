#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quillfen::App {

class GameWindow;

// A level played in the window with music and effects: the level scene with its looks, the
// player's mouse, touch and keyboard, the HUD drawn over it, and the level's counters when the
// run ends, until the window is closed or Enter starts the next packaged song.
class WindowPlay {
public:
    struct Options {
        std::optional<std::int32_t> songId;  // a catalogue song, or:
        std::string chartText;               // a chart with
        std::string musicFile;               // its music (none: silence of the chart's length)
        bool autoplay = false;
        std::optional<std::uint64_t> seed;
        std::string screenshotPath;  // taken at screenshotAt seconds, then the run stops
        double screenshotAt = 0;
        // Instead of a time: a moment of the level, then ScreenshotDelay seconds.
        enum class Moment { Time, Halt, Fever, Step };  // Step: the theme's first colour step
        Moment screenshotMoment = Moment::Time;
        // Seconds after the moment the picture is taken.
        double momentDelay = ScreenshotDelay;
        bool frameStats = false;  // figures printed to stdout at exit
        // The default game: Enter on the counters plays the next packaged song.
        bool nextSongOnEnter = false;
        // Seconds of play after which a level's run stops as if the window were closed (0: none).
        float maxSeconds = 0;
        // Tests and captures.
        bool offscreen = false;
        // The window's size in pixels; 0: the window's own default.
        int windowWidth = 0, windowHeight = 0;
        float fixedFrameTime = 0;
        long maxFrames = 0;
        // Stops the run as soon as the level is left or halted, without showing the counters.
        bool stopAtEnd = false;
        // Called before each frame's events are read, with the frame number (synthetic input).
        std::function<void(long frame)> beforeFrame;
    };
    enum class Status { Played, NoDisplay, Failed };
    struct Result {
        Status status = Status::Failed;
        std::string message;
        std::optional<std::int32_t> songId;  // the catalogue song played last
        // "GameEnded", "GameOver" (a death), "Left" (the back button) or "Playing" (window closed)
        std::string endState;
        std::string endReason;
        std::int32_t Score = 0;
        std::int32_t Star = 0;
        std::int32_t CoinCollected = 0;
        std::int32_t NoteConsumed = 0;
        std::int32_t SongNoteCount = 0;
        std::string tallyLine;  // what became of the chart's notes
        std::int32_t wrongShots = 0;
        std::int32_t maxCombo = 0;
        std::vector<std::string> statsLines;
        bool screenshotTaken = false;
    };

    static constexpr const char* kSongOffset = "song clock offset ms";
    static constexpr const char* kRoadObjects = "objects on the road";
    // How long after a halt or the start of fever a picture of that moment is taken: the broken
    // glass and the fever looks are up by then.
    static constexpr double ScreenshotDelay = 0.3;
    // An autoplay run has nobody to close the window: its counters show this long, then it stops.
    static constexpr double AutoplayCountersSeconds = 3;
    // "halt", "fever" or seconds; false for anything else.
    static bool ParseMoment(const std::string& text, Options& options);

    static Result Run(const Options& options);
    // `quillfen play` in the window: runs, prints the counters (and figures) to stdout, errors to
    // stderr; the exit code.
    static int Command(const Options& options);
    // The packaged songs of the catalogue, in its order.
    static std::vector<std::int32_t> PackagedSongs();
};

}  // namespace Quillfen::App
