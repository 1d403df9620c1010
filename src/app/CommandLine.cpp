/*
 * Turns the program's arguments into one CommandContext and runs the chosen command with it. The
 * options declared here write straight into that context, and the command modules hang their
 * sub-commands on the same CLI11 app. Parsing is also what starts the work: the callbacks run
 * inside app.parse and leave their result in a shared exit code. A command calls
 * ApplyCommonOptions first, because parsing alone only fills the context, and the data folder,
 * clock and resource root have to be in place before anything reads them.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/CommandContext.h"
#include "app/Commands.h"
#include "app/ScriptCommand.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioMixer.h"
#include "data/QFGameConfig.h"
#include "platform/engine/Log.h"
#include "platform/services/DeviceClock.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/EuRegionCheck.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen::App {

void ApplyCommonOptions(const CommandContext& context) {
    // The folder is chosen before leftovers are removed, so the cleaning happens in the folder
    // this run will use.
    if (!context.dataDir.empty()) Platform::DataFolder::Override(context.dataDir);
    // What a killed process left half written; files other live processes are writing stay.
    if (const int removed = Platform::DataFolder::RemoveLeftovers(); removed > 0)
        Platform::Log::Info("removed " + std::to_string(removed) +
                            " temporary files left by an interrupted write");
    if (!context.country.empty()) Platform::DeviceInfo::SetNetworkCountry(context.country);
    // Zero or less means the option was not given, and the engine's own setting stays.
    if (context.audioRate > 0) SoundManager::EngineSettings.SampleRate = context.audioRate;
    if (context.audioBuffer > 0) SoundManager::EngineSettings.BufferFrames = context.audioBuffer;
    if (!context.clock.empty()) Platform::DeviceClock::ApplyOverride(context.clock);
    if (!context.euRegion.empty()) {
        // The result of ParseMode is not looked at here because the option's check has already
        // accepted the text with the same parser.
        Platform::EuRegionCheck::Mode mode = Platform::EuRegionCheck::Mode::Device;
        Platform::EuRegionCheck::ParseMode(context.euRegion, mode);
        Platform::EuRegionCheck::SetMode(mode);
        // Asking for an answer only matters with the consent check on.
        QFGameConfig::Instance().IsCheckGameConsent = true;
    }
    ApplyResourceAndDebugOptions(context);
}

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Quillfen: every song is a shooting level.", "quillfen"};
    app.set_version_flag("--version", std::string("quillfen ") + QF_VERSION);
    CommandContext context;
    app.add_option("--data-dir", context.dataDir, "Private data folder (default $XDG_DATA_HOME/quillfen)");
    app.add_option("--resources", context.resourcesDir, "Folder of packaged resources");
    app.add_flag("--debug", context.debug, "Turn the tester's debug mode on");
    // The check calls the setter itself, so a valid code is already in force during parsing.
    // ApplyCommonOptions sets it again from the context. An empty string returned from a check
    // means the value is accepted.
    app.add_option("--country", context.country, "Mobile network country code (two or three letters)")
        ->check([](const std::string& value) {
            return Platform::DeviceInfo::SetNetworkCountry(value)
                       ? std::string()
                       : std::string("expected two or three letters");
        });

    // A larger buffer cures crackling on a slow machine at the cost of latency; the song clock
    // follows the device either way.
    app.add_option("--audio-rate", context.audioRate, "Audio device sample rate in Hz (default 48000)")
        ->check(CLI::Range(8000, 192000));
    // The upper limit comes from the mixer, so a buffer it cannot handle is refused while parsing.
    app.add_option("--audio-buffer", context.audioBuffer, "Audio device buffer in frames (default 512)")
        ->check(CLI::Range(16, Platform::AudioMixer::kMaxFrames));

    app.add_option("--eu-region", context.euRegion,
                   "Turn the consent check on, with this answer from the EU-region check: device, eu, "
                   "non-eu, error or never")
        ->check([](const std::string& value) {
            Platform::EuRegionCheck::Mode mode;
            return Platform::EuRegionCheck::ParseMode(value, mode) ? std::string()
                                                                  : std::string("expected device, eu, non-eu, error or never");
        });
    // The player's calendar day without changing the machine's clock (daily reward checks).
    app.add_option("--clock", context.clock,
                   "Move the device clock: an offset (+1d, -36h, +90m, -15s) or a fixed local time "
                   "(\"2026-12-31 23:59\")")
        ->check([](const std::string& value) {
            // Parsing an override also applies it, so the clock is reset straight away. The check
            // then leaves no shift behind, and ApplyCommonOptions makes the real change later.
            const auto error = Platform::DeviceClock::ApplyOverride(value);
            Platform::DeviceClock::Reset();
            return error.value_or(std::string());
        });
    // `quillfen` with no command: the game from its splash screen.
    app.add_flag("--headless", context.session.headless,
                 "Run the game without a window, on the virtual clock, drawing offscreen");
    app.add_flag("--autoplay", context.session.autoplay, "Levels steer themselves (debug mode)");
    // Zero is refused because GameSession reads a limit that is not above 0 as none chosen: 600
    // seconds when headless, no limit in a window.
    app.add_option("--max-seconds", context.session.maxSeconds,
                   "Seconds of game time after which the game stops (headless default 600)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--trace", context.session.trace, "Print one JSON line per scene change");
    app.add_option("--screenshot", context.session.screenshotPath, "Write a PNG of the screen at --at seconds");
    app.add_option("--at", context.session.screenshotAt, "Seconds of game time of --screenshot")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--frame-stats", context.session.frameStats, "Print frame times at exit");

    app.add_option("--online", context.onlineUrl, "Address of a shared quillfen-service (default: the setting, else "
                                                  "the game's own in-process service)");

    // The shared options above may also follow a command's name: `quillfen play --data-dir D`.
    app.fallthrough();
    // This and the context are locals that callbacks hold by reference, which works because
    // parsing ends before the function returns. The fallthrough setting comes before the commands
    // are added because a CLI11 sub-command copies it from its parent when it is created.
    int exitCode = 0;
    AddCommands(app, context, exitCode);
    AddScriptCommand(app, context, exitCode);
    app.callback([&]() {
        if (app.get_subcommands().empty()) exitCode = RunDefault(context);
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as exceptions. app.exit prints their text and
        // gives 0, while CLI11's various codes for real parse errors all become 2.
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    return exitCode;
}

}  // namespace Quillfen::App
