/*
 * Turns the options of the play command into one run of a level, in a window or headless. The
 * command's callback applies the common options and the theme, then RunPlay checks the options
 * that both ways share and picks the way. A windowed run ends with the exit code of WindowPlay,
 * while a headless one prints its report here. Bad input ends with exit code 2 and a reason on
 * stderr. PlayHeadlessSong enters at RunPlay too, so it passes the same checks.
 */
#include "app/PlayCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/CatalogueSongLoader.h"
#include "app/ChartCommands.h"
#include "app/CommandContext.h"
#include "app/HeadlessPlay.h"
#include "app/WindowPlay.h"
#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "themes/ChangeThemeController.h"
#include "themes/ThemePackage.h"

namespace Quillfen::App {

namespace {

struct PlayOptions {
    std::string chart;
    std::string music;
    // Optional, so that an ID of 0 still differs from no --song at all.
    std::optional<std::int32_t> song;
    bool headless = false;
    bool autoplay = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::int32_t> stars;
    std::string report;
    float maxSeconds = 600;
    std::string screenshot;
    std::string screenshotAt = "0";
    bool frameStats = false;
    std::string theme;
    std::string windowSize;
};

// The level in the window.
int RunWindowed(const PlayOptions& options) {
    WindowPlay::Options play;
    play.songId = options.song;
    play.musicFile = options.music;
    // Only a chart file is read here; a catalogue song goes to the window as its ID alone.
    if (!options.song && !ReadInputFile(options.chart, play.chartText)) return 2;
    play.autoplay = options.autoplay;
    play.seed = options.seed;
    play.screenshotPath = options.screenshot;
    // Runs without --screenshot too, where the default "0" is what gets parsed; the result is
    // written into play.
    if (!WindowPlay::ParseMoment(options.screenshotAt, play)) {
        std::fprintf(stderr, "error: --at takes seconds, halt, fever or step\n");
        return 2;
    }
    play.frameStats = options.frameStats;
    play.maxSeconds = options.maxSeconds;
    if (!options.windowSize.empty()) {
        int width = 0, height = 0;
        char end = 0;
        // The trailing %c catches leftovers: "1080x1920" fills exactly 2 fields, "1080x1920p"
        // fills 3 and "1080" only 1, so anything but 2 is refused. Both sides must lie within 64
        // to 8192.
        if (std::sscanf(options.windowSize.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 64 ||
            height < 64 || width > 8192 || height > 8192) {
            std::fprintf(stderr, "error: --window-size takes WIDTHxHEIGHT, like 1080x1920\n");
            return 2;
        }
        play.windowWidth = width;
        play.windowHeight = height;
    }
    return WindowPlay::Command(play);
}

// The chart text and music of a catalogue song, on the virtual clock of a headless run.
bool LoadSongForHeadlessPlay(std::int32_t id, HeadlessPlay::Options& play, std::string& error) {
    // The mode is set before the song is loaded, so that the load already happens under the
    // virtual clock.
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    if (LoadCatalogueSong(id, error) == nullptr) return false;
    // LoadCatalogueSong leaves the chart in the SoundManager, so the text is picked up from there,
    // and only after the load has succeeded.
    play.chartText = SoundManager::Instance().SongDataString;
    play.songId = id;
    play.musicFile.clear();
    // Tells the run that its music is already loaded, which is why musicFile stays empty.
    play.musicLoaded = true;
    return true;
}

int RunPlay(const PlayOptions& options) {
    // True when both or neither are given: with both, false == false; with neither, true == true.
    // Past this point exactly one source is set, which the later branches on options.song rely on.
    if (options.chart.empty() == !options.song.has_value()) {
        std::fprintf(stderr, "error: give either --chart FILE or --song ID\n");
        return 2;
    }
    // Written as a negation so that NaN is refused as well; a plain "<= 0" would let it through.
    if (!(options.maxSeconds > 0)) {
        std::fprintf(stderr, "error: --max-seconds must be above 0\n");
        return 2;
    }
    if (options.report != "" && options.report != "json") {
        std::fprintf(stderr, "error: --report takes only json\n");
        return 2;
    }
    // The stars are passed on only by the headless path below, and the screenshot, frame
    // statistics and window size only by RunWindowed.
    if (!options.headless) return RunWindowed(options);
    HeadlessPlay::Options play;
    play.autoplay = options.autoplay;
    play.seed = options.seed;
    play.stars = options.stars;
    play.maxSeconds = options.maxSeconds;
    std::string error;
    if (options.song) {
        if (!LoadSongForHeadlessPlay(*options.song, play, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
    } else {
        if (!ReadInputFile(options.chart, play.chartText)) return 2;
        play.musicFile = options.music;
    }
    HeadlessPlay::Report report;
    const bool ran = HeadlessPlay::Run(play, report, error);
    // Comes before the result is looked at, so the scenes are shut down after a failed run too.
    Platform::SceneLoader::Shutdown();
    if (!ran) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    PrintChartWarnings(report.warnings);
    // The JSON gets its line end here, while the text report is written just as ToText returns it.
    const std::string out =
        options.report == "json" ? HeadlessPlay::ToJson(report) + "\n" : HeadlessPlay::ToText(report);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int PlayHeadlessSong(int songId, bool autoplay) {
    // No chart and no report format are set, so the checks in RunPlay pass and the result is
    // printed as text, with the default limit of 600 seconds.
    PlayOptions options;
    options.song = songId;
    options.headless = true;
    options.autoplay = autoplay;
    return RunPlay(options);
}

void AddPlayCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    // CLI11 writes into these fields while parsing, after this function has returned, so they live
    // in a shared object that the callback keeps alive.
    auto options = std::make_shared<PlayOptions>();
    auto* play = app.add_subcommand("play", "Play a chart or a song as a level");
    play->add_option("--chart", options->chart, "Chart file (JSON)");
    play->add_option("--music", options->music, "Music file (Ogg Vorbis) for --chart");
    play->add_option("--song", options->song, "ID of a catalogue song, or of one of your imported songs");
    play->add_flag("--headless", options->headless, "Play without a window, as fast as the machine goes");
    play->add_flag("--autoplay", options->autoplay, "Steer the player automatically (debug mode)");
    play->add_option("--seed", options->seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
    play->add_option("--stars", options->stars, "Stars stored for the song first (3 plays endless mode)")
        ->check(CLI::Range(0, 3));
    play->add_option("--report", options->report, "Print the result as one JSON object (json)");
    play->add_option("--max-seconds", options->maxSeconds,
                     "Seconds of play after which a run that has not ended stops (600)");
    play->add_option("--screenshot", options->screenshot, "Write a PNG of the window (with --at), then stop");
    play->add_option("--at", options->screenshotAt,
                     "When --screenshot is taken: seconds into the run, halt (a wrong shot or the last "
                     "heart), fever or step (the theme's first colour step)");
    play->add_flag("--frame-stats", options->frameStats,
                   "Print frame times and the song clock offset at exit");
    play->add_option("--window-size", options->windowSize, "Window size in pixels, WIDTHxHEIGHT (540x960)");
    play->add_option("--theme", options->theme, "Theme package to play every level in (a folder of Theme/)");
    // context and exitCode are held by reference and must outlive the parsing of the command line.
    play->callback([&context, &exitCode, options]() {
        ApplyCommonOptions(context);
        if (!options->theme.empty()) {
            // An author asking for a theme wants to know at once when it cannot be used.
            std::string reason;
            // The reason continues the sentence begun in the message, after the theme's name.
            if (!Corvala::ThemePackage::Load("Theme", options->theme, reason)) {
                std::fprintf(stderr, "error: theme \"%s\" %s\n", options->theme.c_str(), reason.c_str());
                exitCode = 2;
                return;
            }
            Corvala::ChangeThemeController::ForcedTheme = options->theme;
        }
        exitCode = RunPlay(*options);
    });
}

}  // namespace Quillfen::App
