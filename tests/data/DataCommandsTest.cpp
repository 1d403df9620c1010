/*
 * Runs the command line for fetching songs, syncing game data, playing and showing the profile,
 * and checks exit codes, printed text and the files left behind. Each test sets up a local server
 * or saved files, starts the program and then looks into the data folder, which the test process
 * and the program share. Several tests run commands in sequence, where a later command depends on
 * what an earlier one stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "audio/StorageManager.h"
#include "data/DataFixture.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "support/ChartFixtures.h"
#include "support/LoopbackServer.h"

using QuillfenTest::LoopbackServer;
using QuillfenTest::RunQuillfen;
using namespace Quillfen;
namespace fs = std::filesystem;

namespace {

// The commands run the real executable, online, against a loopback storage server.
class DataCommandsTest : public QuillfenTest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Comes after the base set-up so that nothing done there can put the variable back before
        // the program starts.
        unsetenv("QUILLFEN_OFFLINE");
    }
    // Gives an address on a port where nobody listens, so a connection fails quickly instead of
    // waiting for a time-out.
    static std::string Refused() {
        return "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
    }
};

}  // namespace

TEST_F(DataCommandsTest, SongFetchStoresMusicAndChartUsingTheBackups) {
    LoopbackServer server;
    // One second of mono sound, 22050 samples at 22050 Hz. It has to be real Ogg Vorbis because
    // the fetch decodes the music before accepting it.
    const std::string music = Platform::OggVorbisEncoder::Encode(std::vector<float>(22050, 0.25f), 1, 22050);
    server.Serve("/s/Music/neon_drive.ogg", music);
    server.Serve("/s/Music/neon_drive.json", R"({"eventList":[]})");
    server.Start();
    // The chart never uses backups, so the chart's main address must answer.
    auto r = RunQuillfen("song fetch 1 --storage " + server.Url("/s") + "," + server.Url("/s"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Music/neon_drive.ogg: stored\nMusic/neon_drive.json: stored\n");
    // Progress goes to the error stream, which is why the standard output can be compared as a
    // whole above.
    EXPECT_NE(r.err.find("100%"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(Platform::DataFolder::Path() / "Music/neon_drive.ogg"), music.size());

    // Only the music is removed. The chart stays in place, so the next run needs nothing from the
    // main address, which now refuses connections, and can succeed with the backup alone.
    fs::remove(Platform::DataFolder::Path() / "Music/neon_drive.ogg");
    r = RunQuillfen("song fetch 1 --storage " + Refused() + "," + server.Url("/s"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(DataCommandsTest, SongFetchFailuresSayWhy) {
    LoopbackServer server;
    server.Serve("/s/Music/neon_drive.ogg", std::string(100, 'o'));
    server.Start();
    struct Case {
        std::string args, err;
        int exitCode;
    };
    // The first two cases run the same command: the server has no chart and its music is 100
    // letters, so one run reports both problems and each case looks for one of them. The others
    // cover an unknown song, a wrong address scheme and a refused connection.
    const Case cases[] = {
        {"song fetch 1 --storage " + server.Url("/s"), "Music/neon_drive.json failed: HttpError", 2},
        {"song fetch 1 --storage " + server.Url("/s"), "the music does not decode: not an Ogg Vorbis stream",
         2},
        {"song fetch 42 --storage " + server.Url("/s"), "no song 42 in the catalogue", 2},
        {"song fetch 1 --storage ftp://example.org", "not an http or https address", 2},
        {"song fetch 1 --storage " + Refused(), "Couldn't connect", 2},
    };
    for (const Case& c : cases) {
        auto r = RunQuillfen(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
    // Music that arrives but does not decode must not stay in the data folder, where it could pass
    // for a fetched file.
    EXPECT_FALSE(fs::exists(Platform::DataFolder::Path() / "Music/neon_drive.json"));
    EXPECT_FALSE(fs::exists(Platform::DataFolder::Path() / "Music/neon_drive.ogg"));
}

TEST_F(DataCommandsTest, DataSyncStoresANewerCatalogueAndStatusShowsIt) {
    LoopbackServer server;
    server.Serve("/s/GameConfigVersion.json", VersionText(2, 2));
    server.Serve("/s/ListSongServers.json", Catalogue(2, 1, {"1:neon_drive", "2:pixel_quest"}));
    server.Start();
    // No catalogue variant belongs to ZZ, so the sync works on the global ListSongServers.json,
    // the only catalogue this server offers.
    auto r = RunQuillfen("--country ZZ data sync --storage " + server.Url("/s"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("catalogue: ListSongServers.json version 2 stored\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("version: GameConfigVersion.json 2 stored\n"), std::string::npos) << r.out;

    r = RunQuillfen("--country ZZ data status --storage " + server.Url("/s"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("game data version: 2 (cached"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(
            "catalogue: ListSongServers.json (global), from cached ListSongServers.json, version 2, 2 songs"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("storage: " + server.Url("/s") + " (main)"), std::string::npos) << r.out;

    // The server still offers version 2, which the first sync already stored, so there is nothing
    // newer to take.
    r = RunQuillfen("--country ZZ data sync --storage " + server.Url("/s"));
    EXPECT_NE(r.out.find("nothing changed"), std::string::npos) << r.out;
}

TEST_F(DataCommandsTest, ASongOfADownloadedCatalogueCanBePlayed) {
    // Reads a packaged song from the source tree, where the music carries an extra .bytes ending.
    // Served under the name fresh_song, it gives the downloaded catalogue a song that really
    // plays.
    const auto read = [](const std::string& name) {
        return *Platform::AtomicFile::Read(fs::path(QF_SOURCE_DIR) / "resources/Music" / name);
    };
    LoopbackServer server;
    server.Serve("/s/GameConfigVersion.json", VersionText(2, 2));
    server.Serve("/s/ListSongServers.json", Catalogue(2, 1, {"1:neon_drive", "107:fresh_song"}));
    server.Serve("/s/Music/fresh_song.ogg", read("neon_drive.ogg.bytes"));
    server.Serve("/s/Music/fresh_song.json", read("neon_drive.json"));
    server.Start();
    auto r = RunQuillfen("--country ZZ data sync --storage " + server.Url("/s"));
    // Each step needs the one before: song 107 is known only from the synced catalogue, and
    // playing it needs the fetched files.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunQuillfen("--country ZZ song fetch 107 --storage " + server.Url("/s"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The shared options work after the command's name too.
    r = RunQuillfen("play --country ZZ --song 107 --headless --autoplay --report json --max-seconds 2");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"result\""), std::string::npos) << r.out;
}

TEST_F(DataCommandsTest, ProfileShowPrintsTheProfileAndChecksFiles) {
    auto r = RunQuillfen("profile show");
    // A missing profile gives 1, while a damaged one gives 2 further down, so callers can tell
    // them apart.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
    EXPECT_FALSE(Platform::SaveFile::Exists("user_data")) << "showing never creates a profile";

    // SaveFile encrypts what it stores, yet the command prints the plain JSON with a line break
    // added.
    ASSERT_TRUE(Platform::SaveFile::Save("user_data", R"({"Coin":7})"));
    r = RunQuillfen("profile show");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "{\"Coin\":7}\n");

    const auto path = Platform::DataFolder::Path() / "user_data";
    r = RunQuillfen("profile show --raw " + path.string());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("decrypts"), std::string::npos);
    auto bytes = *Platform::AtomicFile::Read(path);
    // Flips a single bit near the end and keeps the length, so only a check of the content can
    // notice the damage.
    bytes[bytes.size() - 3] ^= 0x10;
    // Written through AtomicFile so that the bytes land as they are; SaveFile would encrypt them
    // again and produce a valid file.
    Platform::AtomicFile::Write(path, bytes);
    r = RunQuillfen("profile show --raw " + path.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("does not decrypt"), std::string::npos) << r.out;
}

// A fetch killed between its two files leaves half a song: not a downloaded song; the next fetch
// takes the missing file, and a whole song is left alone.
TEST_F(DataCommandsTest, HalfASongIsNoDownloadedSongAndTheNextFetchCompletesIt) {
    const std::string music = Platform::OggVorbisEncoder::Encode(std::vector<float>(11025, 0.25f), 1, 11025);
    LoopbackServer server;
    server.Serve("/s/Music/neon_drive.ogg", music);
    server.Serve("/s/Music/neon_drive.json", R"({"eventList":[]})");
    server.Start();
    const auto folder = Platform::DataFolder::Path() / "Music";
    const std::string chart = R"({"eventList":[]})";
    struct Case {
        const char* lone;
        // Points at the music or chart text above, both of which outlive the loop.
        const std::string* bytes;
        const char* out;
    };
    for (const Case& c :
         {Case{"neon_drive.ogg", &music,
               "Music/neon_drive.ogg: already in the data folder\nMusic/neon_drive.json: stored\n"},
          Case{"neon_drive.json", &chart,
               "Music/neon_drive.ogg: stored\nMusic/neon_drive.json: already in the data folder\n"}}) {
        // Each case must start with exactly one file. Without this the second case would find both
        // files from the first, and the song would already count as downloaded.
        fs::remove_all(folder);
        ASSERT_TRUE(Platform::AtomicFile::Write(folder / c.lone, *c.bytes));
        EXPECT_FALSE(StorageManager::IsSongDownloaded("neon_drive")) << c.lone;
        auto r = RunQuillfen("song fetch 1 --storage " + server.Url("/s"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The exact output shows that the file already present was kept and only its partner was
        // fetched.
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(StorageManager::IsSongDownloaded("neon_drive")) << c.lone;
    }
    fs::remove_all(folder);
    EXPECT_FALSE(StorageManager::IsSongDownloaded("neon_drive"));
}

// The main server sends half the music and goes quiet: with a short stall time-out the fetch
// moves to the backup at once instead of waiting for the whole transfer's time-out.
TEST_F(DataCommandsTest, SongFetchLeavesAStalledServerForTheBackup) {
    const std::string music = Platform::OggVorbisEncoder::Encode(std::vector<float>(11025, 0.25f), 1, 11025);
    LoopbackServer main, backup;
    main.Handle("/s/Music/neon_drive.ogg", [&main, &music](const httplib::Request&, httplib::Response& res) {
        // The full size is announced, but the first call, at offset 0, writes only half. The
        // provider is then called again with an offset above 0, where it stalls for up to 60
        // seconds and returns false to break off the transfer.
        res.set_content_provider(music.size(), "application/octet-stream",
                                 [&main, &music](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) {
                                         main.Stall(std::chrono::seconds(60));
                                         return false;
                                     }
                                     return sink.write(music.data(), music.size() / 2);
                                 });
    });
    main.Serve("/s/Music/neon_drive.json", R"({"eventList":[]})");
    // The backup has the music alone, under another prefix; the chart must still come from the
    // main server, which answers normally for it.
    backup.Serve("/b/Music/neon_drive.ogg", music);
    main.Start();
    backup.Start();
    auto r =
        RunQuillfen("song fetch 1 --stall-timeout 300 --storage " + main.Url("/s") + "," + backup.Url("/b"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Music/neon_drive.ogg: stored\nMusic/neon_drive.json: stored\n");
    // Compares every byte, so a first half left over from the main server in front of the backup's
    // data would be noticed.
    EXPECT_EQ(Platform::AtomicFile::Read(Platform::DataFolder::Path() / "Music/neon_drive.ogg"), music);
}
