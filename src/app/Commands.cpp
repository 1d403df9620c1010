#include "app/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "app/AdsCommands.h"
#include "app/AudioCommands.h"
#include "app/ChartCommands.h"
#include "app/CommandContext.h"
#include "app/DataCommands.h"
#include "app/PlayCommands.h"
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
    AddAudioCommands(app, context, exitCode);
    AddPlayCommands(app, context, exitCode);
    AddAdsCommands(app, context, exitCode);
}

int RunDefault(const CommandContext& context) {
    ApplyCommonOptions(context);
    const std::vector<std::int32_t> songs = WindowPlay::PackagedSongs();
    if (songs.empty()) {
        std::fprintf(stderr, "error: no packaged song to play\n");
        PrintPackagedContent();
        return 2;
    }
    WindowPlay::Options options;
    options.songId = songs.front();
    options.nextSongOnEnter = true;
    const WindowPlay::Result result = WindowPlay::Run(options);
    if (result.status == WindowPlay::Status::NoDisplay) {
        std::fprintf(stderr, "%s: playing song %d headless with autoplay\n", result.message.c_str(),
                     songs.front());
        return PlayHeadlessSong(songs.front(), true);
    }
    if (result.status == WindowPlay::Status::Failed) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 2;
    }
    return 0;
}

void ApplyResourceAndDebugOptions(const CommandContext& context) {
    if (!context.resourcesDir.empty()) Platform::Resources::SetRoot(context.resourcesDir);
    if (context.debug) QFGameConfig::DebugSwitch = true;
    if (context.debug && QFGameConfig::HasInstance()) QFGameConfig::Instance().IsDebugMode = true;
}

}  // namespace Quillfen::App
