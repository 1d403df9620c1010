/*
 * Implements the commands that inspect or update the game's stored data: catalogue status and
 * sync, the download of one song, and a look at the saved profile. The catalogue commands share a
 * path: apply the options, parse the storage list, load local data through the GameManager
 * singleton, then report or go to the network. Network work advances only while frames are
 * stepped, so sync and fetch start their requests and then pump RunFramesUntil until these finish
 * or time runs out. Results go to stdout, errors and progress to stderr.
 */
#include "app/DataCommands.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/CommandContext.h"
#include "audio/AmazonStorageController.h"
#include "audio/StorageManager.h"
#include "data/GameDataFilePath.h"
#include "data/GameManager.h"
#include "data/ListStringData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/json/JsonRecord.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"

namespace Quillfen::App {
namespace {

using Clock = std::chrono::steady_clock;

const char* ChoiceText(GameManager::CatalogueChoice choice) {
    switch (choice) {
        case GameManager::CatalogueChoice::Index:
            return "song index";
        case GameManager::CatalogueChoice::Country:
            return "country";
        case GameManager::CatalogueChoice::Region:
            return "region";
        case GameManager::CatalogueChoice::Global:
            return "global";
    }
    // Reached only by a value outside the enumeration, which is then reported as global.
    return "global";
}

// The local part of the game manager's start-up: the record (with the addresses of --storage
// standing in for the remote value), the data version and the catalogue. No server request.
GameManager& LoadLocalData(const std::vector<std::string>& storage) {
    auto& game = GameManager::Instance();
    game.LoadLocalRemoteConfig(false);
    // Has to come between loading the record and UpdateNewRemoteconfig, which is handed the record
    // with the replaced addresses. The field holds JSON text, so the list is serialised first. An
    // empty list leaves the record's own addresses alone.
    if (!storage.empty())
        game.RemoteConfigData().URLStorages = Platform::JsonRecord::ToText(ListStringData{storage});
    game.UpdateNewRemoteconfig(game.RemoteConfigData());
    game.LoadGameDataVersion();
    game.LoadListSongServers();
    return game;
}

std::string CatalogueLine(const GameManager& game, const std::string& fileName) {
    return fileName + " (" + ChoiceText(game.LastCatalogueChoice()) + "), from " + game.CatalogueSource() +
           ", version " + std::to_string(game.ListSong.Version) + ", " +
           std::to_string(game.ListSong.ListSong.size()) + " songs";
}

int RunDataStatus(const std::vector<std::string>& storage) {
    auto& game = LoadLocalData(storage);
    const std::string fileName = game.GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH) +
                                 GameManager::DATA_EXTENSION;
    std::printf("data folder: %s\n", Platform::DataFolder::Path().string().c_str());
    std::printf("game data version: %d (%s), catalogue version %d\n", game.GameDataVersion().Version,
                game.IsNewerConfigInAPK() ? "packaged; packaged is at least as new as the cache"
                                          : "cached; newer than the packaged one",
                game.GameDataVersion().VersionSongServes);
    std::printf("catalogue: %s\n", CatalogueLine(game, fileName).c_str());
    std::printf("country: %s\n", game.GetCountryCode().c_str());
    const auto& urls = game.UrlStorages();
    // The order of the list gives the roles: of three addresses the first is printed as main and
    // the other two as backup.
    for (std::size_t i = 0; i < urls.size(); ++i)
        std::printf("storage: %s (%s)\n", urls[i].c_str(), i == 0 ? "main" : "backup");
    if (urls.empty()) std::printf("storage: none\n");
    return 0;
}

int RunDataSync(const std::vector<std::string>& storage) {
    auto& game = LoadLocalData(storage);
    game.Initialize();
    // Initialize starts the requests, and this steps frames until none is pending. If none was
    // started, no frame runs at all.
    const bool finished =
        RunFramesUntil([&] { return game.PendingServerRequests() == 0; }, std::chrono::seconds(30));
    // Worked out after the frames, so the printed catalogue is the one in use once the answers are
    // in.
    const std::string fileName = game.GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH) +
                                 GameManager::DATA_EXTENSION;
    for (const auto& line : game.ServerChanges()) std::printf("%s\n", line.c_str());
    if (game.ServerChanges().empty()) std::printf("nothing changed\n");
    std::printf("catalogue in use: %s\n", CatalogueLine(game, fileName).c_str());
    // A timeout is reported after the changes that did arrive, and it returns before the list of
    // server errors is printed.
    if (!finished) {
        std::fprintf(stderr, "error: the storage server did not answer within 30 s\n");
        return 2;
    }
    for (const auto& line : game.ServerErrors()) std::fprintf(stderr, "error: %s\n", line.c_str());
    return game.ServerErrors().empty() ? 0 : 2;
}

// One file of a song fetch: its outcome and the last warning logged while it ran.
struct Transfer {
    std::string name;
    // Points to a string owned by RunSongFetch and shared by both transfers.
    const std::string* lastWarning = nullptr;
    // Together with ok this gives the outcome: not done is unfinished, done without ok is failed,
    // and both set is a success.
    bool done = false;
    bool ok = false;
    std::string reason;
    bool existing = false;
};

void DrawProgress(float p) {
    // Rounds to the nearest of 30 cells: 0.5 gives 15 marks, 15 dots and 50%, while 0.99 already
    // fills all 30 cells but shows 99%. The value must lie between 0 and 1, since a negative count
    // would turn into a huge string length.
    const int filled = static_cast<int>(p * 30.0f + 0.5f);
    // The carriage return redraws the bar over the previous one on the same line.
    std::fprintf(stderr, "\rmusic [%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(30 - filled), '.').c_str(),
                 static_cast<int>(p * 100.0f));
    std::fflush(stderr);
}

// Either settles the transfer at once or starts a download whose callbacks settle it during later
// frames. Those callbacks hold a reference to t, so it must outlive them.
void StartTransfer(Transfer& t, bool withProgress, bool backups) {
    if (auto path = Platform::DataFolder::Resolve(t.name); path && std::filesystem::is_regular_file(*path)) {
        t.done = t.ok = t.existing =
            true;  // as the game does: a file already in the data folder is not fetched again
        return;
    }
    IStorageController::ProgressAction progress;
    if (withProgress) progress = DrawProgress;
    StorageManager::Instance().DownloadFile(
        t.name, false,
        [&t] {
            t.done = true;
            t.ok = true;
        },
        [&t] {
            t.done = true;
            // Copied at the moment of failure, because a later warning overwrites the shared
            // string.
            t.reason = *t.lastWarning;
        },
        progress, backups);
}

int RunSongFetch(int id, const std::vector<std::string>& storage) {
    auto& game = LoadLocalData(storage);
    // The pointer is used only to build the file names, before any frame runs.
    const SongDataModel* song = game.ListSong.GetSongData(id);
    if (song == nullptr) {
        std::fprintf(stderr, "error: no song %d in the catalogue %s\n", id, game.CatalogueSource().c_str());
        return 2;
    }
    // Checked before looking for stored files, so an offline fetch fails even when both are
    // already there.
    if (!Platform::NetworkReachability::IsReachable()) {
        std::fprintf(stderr, "error: offline (QUILLFEN_OFFLINE or the network setting)\n");
        return 2;
    }
    std::string lastWarning;
    // The storage code's failure callback carries no reason, so the latest message of warning
    // level or above is kept for it. The text is copied because a string_view need not outlive the
    // call.
    Platform::Log::SetSink([&lastWarning](Platform::Log::Level level, std::string_view message) {
        if (level >= Platform::Log::Level::Warning) lastWarning = std::string(message);
    });
    const std::string stem = std::string(GameDataFilePath::MUSIC_PATH) + "/" + song->SongNameDownload;
    Transfer music{stem + ".ogg", &lastWarning, false, false, {}, false};
    Transfer chart{stem + ".json", &lastWarning, false, false, {}, false};
    // Music with progress and backups, the chart without either, as the sound manager asks.
    // Half a song (a fetch killed between its two files) gets its missing file.
    StartTransfer(music, true, true);
    StartTransfer(chart, false, false);
    // Both downloads share this single limit of 300 seconds.
    const bool finished = RunFramesUntil([&] { return music.done && chart.done; }, std::chrono::seconds(300));
    // The sink refers to the local lastWarning and has to be removed before this function returns.
    Platform::Log::SetSink({});
    // Ends the progress line, which has no line break of its own.
    std::fprintf(stderr, "\n");
    for (const Transfer* t : {&music, &chart}) {
        std::printf("%s: %s\n", t->name.c_str(),
                    t->existing ? "already in the data folder"
                                : (t->ok ? "stored" : (t->done ? "failed" : "unfinished")));
        if (t->done && !t->ok)
            std::fprintf(stderr, "error: %s\n", t->reason.empty() ? "download failed" : t->reason.c_str());
    }
    if (finished && music.ok && chart.ok) return 0;
    if (!finished) std::fprintf(stderr, "error: the download did not finish within 300 s\n");
    return 2;
}

int RunProfileShow(const std::string& raw) {
    const Platform::SaveKey* key = Platform::SaveKey::Default();
    if (key == nullptr) {
        std::fprintf(stderr, "error: the save settings are missing or invalid\n");
        return 1;
    }
    Platform::SaveFile::Failure reason = Platform::SaveFile::Failure::None;
    // With --raw the file is named directly and only its decrypted size is printed, not its
    // content.
    if (!raw.empty()) {
        auto text = Platform::SaveFile::LoadAt(raw, *key, &reason);
        if (!text) {
            std::printf("%s: does not decrypt (%s)\n", raw.c_str(), Platform::SaveFile::FailureText(reason));
            return 2;
        }
        std::printf("%s: decrypts, %zu bytes of text\n", raw.c_str(), text->size());
        return 0;
    }
    // Read-only: a missing or damaged profile is reported, never replaced.
    auto text = Platform::SaveFile::Load(GameDataFilePath::USER_DATA, &reason);
    if (!text) {
        std::fprintf(stderr, "error: %s in %s: %s\n", GameDataFilePath::USER_DATA,
                     Platform::DataFolder::Path().string().c_str(), Platform::SaveFile::FailureText(reason));
        // A profile that does not exist gives 1, and one that exists but cannot be loaded gives 2.
        return reason == Platform::SaveFile::Failure::Missing ? 1 : 2;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

void AddStorageOption(CLI::App* command, std::shared_ptr<std::string> storage) {
    // CLI11 keeps only a reference to the string. It stays alive because the prepare lambda,
    // copied into the command callbacks, holds the shared pointer.
    command->add_option("--storage", *storage, "Storage addresses URL[,URL...], main first, then backups");
}

}  // namespace

bool ParseStorageList(const std::string& text, std::vector<std::string>& urls) {
    urls.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string url = text.substr(start, comma - start);
        while (!url.empty() && url.back() == '/') url.pop_back();
        if (!url.starts_with("http://") && !url.starts_with("https://")) {
            std::fprintf(stderr, "error: --storage: \"%s\" is not an http or https address\n", url.c_str());
            return false;
        }
        urls.push_back(std::move(url));
        start = comma + 1;
    }
    return true;
}

bool RunFramesUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    using Clock = std::chrono::steady_clock;
    // The limit is real time on a steady clock, so changes to the system time do not affect it.
    const auto deadline = Clock::now() + limit;
    // done is asked before the deadline, so work that finishes in the last frame still counts as a
    // success.
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        // Waits up to 50 ms for network activity instead of spinning. The step that follows is a
        // fixed 1/60 s of game time however long the wait took, so game time and real time can
        // drift apart here.
        Platform::HttpClient::Instance().WaitForActivity(std::chrono::milliseconds(50));
        Platform::Runtime::Step(1.0f / 60.0f);
    }
    return true;
}

void AddDataCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    // The option values live in shared pointers because the callbacks run during parsing, after
    // this function has returned. The status, sync and fetch commands all write to this one
    // string.
    auto storage = std::make_shared<std::string>();
    // Parses --storage and applies the shared options; false means bad input (exit 2).
    auto prepare = [&context, &exitCode, storage](std::vector<std::string>& urls) {
        ApplyCommonOptions(context);
        // Without --storage the list stays empty, which LoadLocalData takes as keeping the
        // configured addresses.
        if (!storage->empty() && !ParseStorageList(*storage, urls)) {
            exitCode = 2;
            return false;
        }
        return true;
    };

    auto* data = app.add_subcommand("data", "Game data version, song catalogue and storage servers");
    // Exactly one sub-command is required, so "quillfen data" alone is a parse error.
    data->require_subcommand(1);
    auto* status =
        data->add_subcommand("status", "Show the data version, the catalogue in use and the storage");
    AddStorageOption(status, storage);
    status->callback([prepare, &exitCode] {
        std::vector<std::string> urls;
        if (prepare(urls)) exitCode = RunDataStatus(urls);
    });
    auto* sync = data->add_subcommand("sync", "Ask the storage server for newer game data and store it");
    AddStorageOption(sync, storage);
    sync->callback([prepare, &exitCode] {
        std::vector<std::string> urls;
        if (prepare(urls)) exitCode = RunDataSync(urls);
    });

    auto* song = app.add_subcommand("song", "Song files");
    song->require_subcommand(1);
    auto* fetch = song->add_subcommand("fetch", "Download a song's music and chart into the data folder");
    auto id = std::make_shared<int>(0);
    fetch->add_option("ID", *id, "Song ID in the catalogue")->required();
    AddStorageOption(fetch, storage);
    auto stall = std::make_shared<int>(-1);
    fetch
        ->add_option("--stall-timeout", *stall,
                     "Milliseconds without a byte after which a transfer counts as broken (default 15000)")
        ->check(CLI::PositiveNumber);
    fetch->callback([prepare, &exitCode, id, stall] {
        // The -1 default means the option was not given. The timeout is set before RunSongFetch
        // starts its transfers.
        if (*stall > 0)
            AmazonStorageController::DownloadOptions.StallTimeout = std::chrono::milliseconds(*stall);
        std::vector<std::string> urls;
        if (prepare(urls)) exitCode = RunSongFetch(*id, urls);
    });

    auto* profile = app.add_subcommand("profile", "The player's profile");
    profile->require_subcommand(1);
    auto* show = profile->add_subcommand("show", "Print the decrypted profile (read-only)");
    auto raw = std::make_shared<std::string>();
    show->add_option("--raw", *raw, "Only tell whether this file decrypts");
    // Has no --storage option, so it applies the shared options directly instead of going through
    // prepare.
    show->callback([&context, &exitCode, raw] {
        ApplyCommonOptions(context);
        exitCode = RunProfileShow(*raw);
    });
}

}  // namespace Quillfen::App
