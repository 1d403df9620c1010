/*
 * Runs the start-up check against a loopback server: the game fetches the version file, decides
 * from it whether to fetch the catalogue, and stores what it accepts for the next start. Each test
 * first tells the server what to serve, then calls Run, which returns when no request is pending.
 * The results are read from the server's request list, the saved copies and the songs in use.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataFixture.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;
using QuillfenTest::LoopbackServer;

namespace {

// Packaged data version 1 with a catalogue of version 1; the storage is a loopback server.
class ServerCheckTest : public QuillfenTest::DataFixture {
protected:
    // Packages version 1 of everything with the server as storage address, then starts the game.
    // Files must be served before this call, because the requests begin within it.
    void Run(LoopbackServer& server) {
        server.Start();
        Platform::DeviceInfo::SetNetworkCountry("ZZ");
        // The server's address goes into the packaged record, so the server is started first. The
        // /main prefix is why the requests arrive under /main.
        const std::string urls = R"("{\"ListString\":[\")" + server.Url("/main") + R"(\"]}")";
        UseResources(
            {{"GameConfigVersion.json", VersionText(1, 1)},
             {"ListSongServers.json", Catalogue(1, 1, {"1:a", "2:b"})},
             {"RemoteConfigData.json", RemoteRecord({{"URLStorages", urls}, {"LocalizeSupport", "\"\""}})}});
        auto& game = GameManager::Instance();
        game.Initialize();
        // The catalogue request follows from the version answer, so the test waits until none is
        // left instead of counting answers.
        EXPECT_TRUE(QuillfenTest::StepUntil([&] { return game.PendingServerRequests() == 0; }));
    }
    // Gives the copy saved under the file's own name, or nothing if none was stored.
    static std::optional<std::string> Cached(const std::string& name) {
        return Platform::SaveFile::Load(name);
    }
};

}  // namespace

TEST_F(ServerCheckTest, WhatTheServersVersionLeadsTo) {
    struct Case {
        const char* name;
        std::string version;
        std::string catalogue;  // empty: the server has none
        std::vector<std::string> requested;
        bool versionStored, catalogueStored;
        std::size_t songsInUse;
    };
    const std::string v = "/main/GameConfigVersion.json", l = "/main/ListSongServers.json";
    // The second number of the version file decides about the catalogue: with 1 packaged, (2,2)
    // and (1,2) lead to a second request, but (6,1) does not. A catalogue is stored only if it can
    // be read and its minimum version is met, so one asking for 99 is fetched and then dropped.
    // The version file is stored in the (2,2) rows even when the catalogue is not.
    const Case cases[] = {
        {"newer catalogue", VersionText(2, 2), Catalogue(2, 1, {"1:a", "2:b", "3:c"}), {v, l}, true, true, 3},
        {"catalogue needs a newer app", VersionText(2, 2), Catalogue(2, 99, {"3:c"}), {v, l}, true, false, 2},
        {"versions match", VersionText(1, 1), Catalogue(2, 1, {"3:c"}), {v}, false, false, 2},
        {"data newer, catalogue not", VersionText(6, 1), Catalogue(2, 1, {"3:c"}), {v}, false, false, 2},
        {"catalogue newer, data not",
         VersionText(1, 2),
         Catalogue(2, 1, {"1:a", "3:c"}),
         {v, l},
         false,
         true,
         2},
        {"broken version file", "{\"Version\":", Catalogue(2, 1, {"3:c"}), {v}, false, false, 2},
        {"catalogue download fails", VersionText(2, 2), "", {v, l}, true, false, 2},
        {"catalogue that is no JSON", VersionText(2, 2), "<html>", {v, l}, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.Serve(v, c.version);
        // With nothing served the request still shows in the list, but the download fails.
        if (!c.catalogue.empty()) server.Serve(l, c.catalogue);
        Run(server);
        EXPECT_EQ(server.Targets(), c.requested);
        EXPECT_EQ(Cached("GameConfigVersion.json").has_value(), c.versionStored);
        EXPECT_EQ(Cached("ListSongServers.json").has_value(), c.catalogueStored);
        if (c.catalogueStored) {
            EXPECT_EQ(*Cached("ListSongServers.json"), c.catalogue);
        }
        EXPECT_EQ(GameManager::Instance().ListSong.ListSong.size(), c.songsInUse);
        // Ends this run and removes its saved copies, so the next case compares with the packaged
        // versions again.
        Platform::SceneLoader::Shutdown();
        Platform::SaveFile::Delete("GameConfigVersion.json");
        Platform::SaveFile::Delete("ListSongServers.json");
    }
}

TEST_F(ServerCheckTest, AStoredCatalogueIsUsedFromTheNextStart) {
    LoopbackServer server;
    server.Serve("/main/GameConfigVersion.json", VersionText(2, 2));
    server.Serve("/main/ListSongServers.json", Catalogue(2, 1, {"5:e"}));
    Run(server);
    Platform::SceneLoader::Shutdown();

    // Next start, offline: the cached version is newer than the packaged one.
    Platform::NetworkReachability::SetOffline(true);
    // The server still runs, so only being offline makes sure that the catalogue comes from the
    // saved copy.
    GameManager::Instance().Initialize();
    EXPECT_FALSE(GameManager::Instance().IsNewerConfigInAPK());
    ASSERT_EQ(GameManager::Instance().ListSong.ListSong.size(), 1u);
    EXPECT_EQ(GameManager::Instance().ListSong.ListSong[0].ID, 5);
}

TEST_F(ServerCheckTest, UnsafeNamesInADownloadedCatalogueNeverReachTheDisk) {
    LoopbackServer server;
    server.Serve("/main/GameConfigVersion.json", VersionText(2, 2));
    server.Serve("/main/ListSongServers.json", Catalogue(2, 1, {"1:../x", "2:/etc/x", "3:fine"}));
    // The folder above the data folder is shared with other programs: only what this run adds counts.
    const auto outside = Platform::DataFolder::Path().parent_path();
    // Taken before the run, so the checks at the end compare with the state the folder had then.
    const bool hadX = std::filesystem::exists(outside / "x");
    const bool hadXOgg = std::filesystem::exists(outside / "x.ogg");
    Run(server);
    const auto& songs = GameManager::Instance().ListSong.ListSong;
    // The two entries whose names contain path separators are dropped, while the third stays
    // usable.
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].SongNameDownload, "fine");
    EXPECT_EQ(std::filesystem::exists(outside / "x"), hadX);
    EXPECT_EQ(std::filesystem::exists(outside / "x.ogg"), hadXOgg);
}

TEST_F(ServerCheckTest, AVersionFileOverTheSizeLimitIsIgnored) {
    LoopbackServer server;
    std::string padded = VersionText(2, 2);
    // The spaces go in right after the opening brace, so the text is still valid JSON and only its
    // size, the limit plus the original length, is wrong.
    padded.insert(1, std::string(GameManager::MaxVersionFileBytes, ' '));
    server.Serve("/main/GameConfigVersion.json", padded);
    Run(server);
    // Version 2,2 would normally lead to a catalogue request; a single request shows that the
    // answer was not used.
    EXPECT_EQ(server.Targets().size(), 1u);
    EXPECT_FALSE(Cached("GameConfigVersion.json").has_value());
}
