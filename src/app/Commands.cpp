/*
 * Joins the command modules to the command line and holds what runs when no sub-command is given.
 * That default path applies the shared options, makes sure packaged resources can be found, tries
 * to connect the online services and then hands over to GameSession, whose exit code it returns.
 */
#include "app/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "app/AdsCommands.h"
#include "app/AnalyticsCommands.h"
#include "app/AudioCommands.h"
#include "app/ChartCommands.h"
#include "app/CommandContext.h"
#include "app/DataCommands.h"
#include "app/OnlineCommands.h"
#include "app/OnlineConnection.h"
#include "app/GameSession.h"
#include "app/PlayCommands.h"
#include "app/SongImportCommands.h"
#include "app/WindowPlay.h"
#include "data/QFGameConfig.h"
#include "platform/engine/Resources.h"

namespace Quillfen::App {
namespace {

// What the packaged resources hold, for a first look at an installation.
void PrintPackagedContent() {
    namespace fs = std::filesystem;
    fs::path root = Platform::Resources::Root();
    std::printf("resources: %s\n", root.string().c_str());
    int charts = 0, music = 0;
    // With an error code, a Music folder that cannot be opened gives an empty range instead of an
    // exception, and both counts stay 0.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "Music", ec)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".ogg.bytes"))
            ++music;
        else if (name.ends_with(".json"))
            ++charts;
    }
    std::printf("songs: %d charts, %d music files\n", charts, music);
    std::printf("remote configuration: %s\n",
                Platform::Resources::TextExists("RemoteConfigData") ? "packaged" : "missing");
}

}  // namespace

void AddCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    AddChartCommands(app, context, exitCode);
    AddDataCommands(app, context, exitCode);
    AddSongImportCommands(app, context, exitCode);
    AddAudioCommands(app, context, exitCode);
    AddPlayCommands(app, context, exitCode);
    AddOnlineCommands(app, context, exitCode);
    AddAdsCommands(app, context, exitCode);
    AddAnalyticsCommands(app, context, exitCode);
}

int RunDefault(const CommandContext& context) {
    ApplyCommonOptions(context);
    // One known resource stands for the whole package. The test follows ApplyCommonOptions because
    // --resources may have moved the root.
    if (!Platform::Resources::TextExists("RemoteConfigData")) {
        std::fprintf(stderr, "error: the packaged resources are missing\n");
        PrintPackagedContent();
        return 2;
    }
    std::string onlineError;
    // A failed connection is only a warning, and the game still starts.
    if (!OnlineConnection::Connect(context.onlineUrl, onlineError))
        std::fprintf(stderr, "warning: playing without online services: %s\n", onlineError.c_str());
    return GameSession::Command(context.session);
}

void ApplyResourceAndDebugOptions(const CommandContext& context) {
    if (!context.resourcesDir.empty()) Platform::Resources::SetRoot(context.resourcesDir);
    if (context.debug) QFGameConfig::DebugSwitch = true;
    // HasInstance is asked first so that this switch does not create the configuration by itself.
    // DebugSwitch is static and is set either way.
    if (context.debug && QFGameConfig::HasInstance()) QFGameConfig::Instance().IsDebugMode = true;
}

}  // namespace Quillfen::App
