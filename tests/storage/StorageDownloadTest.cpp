/*
 * Downloads files through StorageManager from loopback servers and checks what lands in the data
 * folder, which addresses were asked and which events were logged. A test sets up its servers and
 * calls Download, which starts the transfer and runs frames until it has ended; the counters in
 * Outcome then tell how. The storage manager, the event log and the download options are shared by
 * the whole process, so options are set before the download starts, and the loops that check the
 * log after each case call Shutdown between cases.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AmazonStorageController.h"
#include "audio/StorageManager.h"
#include "core/EventDispatcher.h"
#include "online/TrackingManager.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/engine/SceneLoader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;
using Platform::DataFolder;
using QuillfenTest::LoopbackServer;
namespace fs = std::filesystem;

namespace {

// Serves both as the object name after a base address and as the path below the data folder.
const std::string kMusic = "Music/abc.ogg";
// Real music: music that does not decode is never stored.
const std::string kBody = Platform::OggVorbisEncoder::Encode(std::vector<float>(8000, 0.25f), 1, 8000);

// Announces the whole body, sends half of it, then drops the connection.
void ResetMidBody(const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(kBody.size(), "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The server library asks again from the new offset until the
                                 // announced size is reached; returning false at that point breaks
                                 // the connection.
                                 if (offset > 0) return false;
                                 return sink.write(kBody.data(), kBody.size() / 2);
                             });
}

class StorageDownloadTest : public ::testing::Test {
protected:
    // Counts instead of flags, so an action that runs twice shows up.
    struct Outcome {
        int success = 0;
        int failed = 0;
        std::vector<float> progress;
    };

    // The offline switch is process-wide; clearing it here keeps the offline test from affecting
    // the ones after it.
    void SetUp() override { Platform::NetworkReachability::SetOffline(false); }
    void TearDown() override { Platform::SceneLoader::Shutdown(); }

    // Starts a download through the storage manager and runs frames until it has ended and the
    // client has nothing left to deliver, so a second call of either action would be seen.
    std::shared_ptr<Outcome> Download(const std::vector<std::string>& urls, const std::string& file,
                                      bool backups, bool withProgress = false, bool encrypt = false,
                                      std::function<void(Outcome&)> onProgress = {}) {
        auto outcome = Start(urls, file, backups, withProgress, encrypt, std::move(onProgress));
        Finish(*outcome);
        return outcome;
    }
    // Returns without running a frame, for a test that has to act while the download is under way
    // and calls Finish itself. The backups flag says whether a later address may be tried after a
    // broken transfer.
    std::shared_ptr<Outcome> Start(const std::vector<std::string>& urls, const std::string& file,
                                   bool backups, bool withProgress, bool encrypt,
                                   std::function<void(Outcome&)> onProgress) {
        // The actions share ownership of the outcome, so a late call still writes to a live
        // object.
        auto outcome = std::make_shared<Outcome>();
        auto& storage = StorageManager::Instance();
        storage.SetupURLBackup(urls);
        IStorageController::ProgressAction progress;
        if (withProgress) {
            progress = [outcome, onProgress](float p) {
                // Recorded before onProgress runs, so a handler that sees a size of 1 is in the
                // first report.
                outcome->progress.push_back(p);
                if (onProgress) onProgress(*outcome);
            };
        }
        storage.DownloadFile(
            file, encrypt, [outcome] { ++outcome->success; }, [outcome] { ++outcome->failed; }, progress,
            backups);
        return outcome;
    }
    // The sum accepts either ending. If the wait gives up first, the check fails but the test goes
    // on to its own checks.
    static void Finish(const Outcome& outcome) {
        EXPECT_TRUE(QuillfenTest::StepUntil([&] {
            return outcome.success + outcome.failed > 0 &&
                   Platform::HttpClient::Instance().PendingCount() == 0;
        }));
    }

    // An event without parameters adds an empty text, so the size of the list is the number of
    // such events logged.
    static std::vector<std::string> Logged(const std::string& event) {
        std::vector<std::string> values;
        for (const auto& e : TrackingManager::Instance().LoggedEvents()) {
            if (e.Name == event) values.push_back(e.Parameters.empty() ? "" : e.Parameters.front().Text());
        }
        return values;
    }
    static fs::path Stored(const std::string& file) { return DataFolder::Path() / file; }
    // A port nobody listens on refuses the connection, so the transfer breaks before any server
    // has answered.
    static std::string Refused() {
        return "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
    }
};

}  // namespace

TEST_F(StorageDownloadTest, BrokenTransfersMoveToTheNextAddressOnlyWhenAllowed) {
    enum class Main { Refused, ResetMidBody, NotFound };
    struct Case {
        const char* name;
        Main main;
        bool backups;
        bool stored;
    };
    // Backups are for transfers that break. A refused connection or a cut body moves on to the
    // second address, but a 404 is an answer and ends the download even with backups allowed.
    const Case cases[] = {
        {"refused, backups allowed", Main::Refused, true, true},
        {"refused, backups not allowed", Main::Refused, false, false},
        {"reset in the body, backups allowed", Main::ResetMidBody, true, true},
        {"reset in the body, backups not allowed: the half body is not stored", Main::ResetMidBody, false,
         false},
        {"not found: the server answered, no backup", Main::NotFound, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer main, backup;
        // In the refused case this handler is never reached, since the first address points at a
        // closed port.
        main.Handle(
            "/main/" + kMusic,
            c.main == Main::ResetMidBody
                ? httplib::Server::Handler(ResetMidBody)
                : [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        backup.Serve("/b/" + kMusic, kBody);
        backup.Serve("/c/" + kMusic, kBody);
        main.Start();
        backup.Start();
        const std::string first = c.main == Main::Refused ? Refused() + "/main" : main.Url("/main");
        const std::string second = backup.Url("/b");
        auto outcome = Download({first, second, backup.Url("/c")}, kMusic, c.backups);

        EXPECT_EQ(outcome->success, c.stored ? 1 : 0);
        EXPECT_EQ(outcome->failed, c.stored ? 0 : 1);
        EXPECT_EQ(fs::exists(Stored(kMusic)), c.stored);
        if (c.stored) {
            EXPECT_EQ(*Platform::AtomicFile::Read(Stored(kMusic)), kBody);
            EXPECT_EQ(backup.Targets(), std::vector<std::string>{"/b/" + kMusic})
                << "third address never asked";
            // The events carry the base address of the backup, not the full address of the file.
            EXPECT_EQ(Logged("download_file_backup_url_start"), std::vector<std::string>{second});
            EXPECT_EQ(Logged("download_file_backup_url_success"), std::vector<std::string>{second});
        } else {
            EXPECT_EQ(backup.Hits(), 0);
            EXPECT_TRUE(Logged("download_file_backup_url_start").empty());
        }
        // The next case needs an empty event log, and with the folder gone a file stored by this
        // case cannot pass for one of the next.
        Platform::SceneLoader::Shutdown();
        fs::remove_all(Stored("Music"));
    }
}

TEST_F(StorageDownloadTest, OfflineFailsWithoutAnyRequest) {
    LoopbackServer server;
    server.Serve("/s/" + kMusic, kBody);
    server.Start();
    // The server is up and would answer, so zero hits show that the download ended before any
    // request.
    Platform::NetworkReachability::SetOffline(true);
    auto outcome = Download({server.Url("/s")}, kMusic, true);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->success, 0);
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_EQ(Logged("download_file_no_network").size(), 1u);
}

TEST_F(StorageDownloadTest, ObjectStorageAddressesEscapeTheObjectName) {
    // The fragment decides the form of an address. A base that contains it gets the name as one
    // escaped segment, Music%2Fabc.ogg, plus ?alt=media; the other base gets the name as a plain
    // path.
    AmazonStorageController::ObjectStorageHostFragment = "objects.example";
    struct Case {
        std::string base, expected;
    };
    const Case cases[] = {
        {"https://objects.example/v0/b/q/o", "https://objects.example/v0/b/q/o/Music%2Fabc.ogg?alt=media"},
        {"https://cdn.example/q", "https://cdn.example/q/Music/abc.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(AmazonStorageController::BuildAddress(c.base, kMusic), c.expected);
}

TEST_F(StorageDownloadTest, EachAttemptUsesTheFormOfItsOwnAddress) {
    LoopbackServer server;
    server.Serve("/o/Music%2Fabc.ogg?alt=media", kBody);
    server.Start();
    // With the port and /o in it, the fragment fits only the second address. Were the form settled
    // once from the refused first address, the server would be asked for /o/Music/abc.ogg instead.
    AmazonStorageController::ObjectStorageHostFragment = "127.0.0.1:" + std::to_string(server.Port()) + "/o";
    auto outcome = Download({Refused() + "/plain", server.Url("/o")}, kMusic, true);
    EXPECT_EQ(outcome->success, 1);
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/o/Music%2Fabc.ogg?alt=media"});
    EXPECT_TRUE(fs::exists(Stored(kMusic)));
}

TEST_F(StorageDownloadTest, CancelDuringAMusicDownloadFailsOnceAndWritesNothing) {
    LoopbackServer server;
    // The first piece arrives; the rest waits until the test has asked to cancel.
    server.Handle("/s/", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kBody.size(), "application/octet-stream",
                                 [&server](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) server.WaitForRelease();
                                     return sink.write(kBody.data() + offset, 1000);
                                 });
    });
    server.Start();
    int songFailed = 0;
    EventDispatcher::Instance().RegisterListener(QFEventID::DownloadSongFailed,
                                                 [&](const std::any&) { ++songFailed; });
    // The same address is given twice, so a backup attempt after the cancel would show as a second
    // hit.
    auto outcome =
        Start({server.Url("/s"), server.Url("/s")}, kMusic, true, true, false, [&server](Outcome& o) {
            if (o.progress.size() == 1) {
                // The cancel goes first: released earlier, the rest of the body might arrive
                // before it.
                StorageManager::Instance().CancelDownloadFile();
                server.Release();
            }
        });
    Finish(*outcome);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->success, 0);
    EXPECT_EQ(songFailed, 1);
    EXPECT_EQ(outcome->progress.size(), 1u) << "no progress after the cancel was seen";
    EXPECT_EQ(server.Hits(), 1) << "a cancelled download tries no backup";
    EXPECT_EQ(Logged("download_file_cancel"), std::vector<std::string>{kMusic});
    EXPECT_FALSE(fs::exists(Stored(kMusic)));
}

TEST_F(StorageDownloadTest, ACancelWithNoDownloadRunningDoesNotStopTheNextOne) {
    LoopbackServer server;
    server.Serve("/s/" + kMusic, kBody);
    server.Start();
    StorageManager::Instance().Initialize({server.Url("/s")});
    // Nothing is running, so this request must not be remembered and applied to the download that
    // follows.
    StorageManager::Instance().CancelDownloadFile();
    auto outcome = Download({server.Url("/s")}, kMusic, true, true);
    EXPECT_EQ(outcome->success, 1);
}

TEST_F(StorageDownloadTest, ATransferThatOutlastsItsTimeOutFailsWithoutBackups) {
    LoopbackServer server, backup;
    server.Handle("/slow/", [&server](const httplib::Request&, httplib::Response& res) {
        server.Stall(std::chrono::seconds(5));
        res.set_content(kBody, "application/octet-stream");
    });
    backup.Serve("/b/" + kMusic, kBody);
    server.Start();
    backup.Start();
    // The server stays silent for 5 s against a limit of 0.3 s for the whole transfer. Running out
    // of that time ends the download without a backup, unlike a stall, which has its own limit.
    AmazonStorageController::DownloadOptions.Timeout = std::chrono::milliseconds(300);
    auto outcome = Download({server.Url("/slow"), backup.Url("/b")}, kMusic, true);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(backup.Hits(), 0);
    EXPECT_FALSE(fs::exists(Stored(kMusic)));
}

TEST_F(StorageDownloadTest, ABodyOverTheLimitIsNeverStored) {
    LoopbackServer server;
    server.Serve("/s/" + kMusic, kBody);
    server.Start();
    // One byte less than the body, the smallest excess that has to be refused.
    AmazonStorageController::DownloadOptions.MaxBodyBytes = kBody.size() - 1;
    auto outcome = Download({server.Url("/s")}, kMusic, true);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_FALSE(fs::exists(Stored(kMusic)));
}

TEST_F(StorageDownloadTest, AFullOrUnwritableDataFolderFailsTheDownload) {
    LoopbackServer server;
    server.Serve("/s/" + kMusic, kBody);
    server.Start();
    struct Case {
        const char* name;
        std::function<void()> arrange, restore;
    };
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Each arrange breaks the data folder and its restore undoes that. The undo comes right after
    // the download, before any check, since the file size limit covers every file the process
    // writes.
    const Case cases[] = {
        {"disk full",
         [] {
             signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
             // The soft limit of 100 bytes is below the size of the body, while the open hard
             // limit lets the soft one be raised again afterwards.
             rlimit small{100, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&saved] { setrlimit(RLIMIT_FSIZE, &saved); }},
        {"Music is not a folder",
         [] {
             // With a plain file named Music in place, the folder for Music/abc.ogg cannot be
             // made.
             fs::remove_all(Stored("Music"));
             Platform::AtomicFile::Write(Stored("Music"), "a file");
         },
         [] { fs::remove(Stored("Music")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto outcome = Download({server.Url("/s")}, kMusic, true);
        c.restore();
        EXPECT_EQ(outcome->success, 0);
        EXPECT_EQ(outcome->failed, 1);
        const auto failed = Logged("download_file_failed");
        ASSERT_EQ(failed.size(), 1u);
        // The logged reason must not contain the full path of the data folder.
        EXPECT_EQ(failed[0].find(DataFolder::Path().string()), std::string::npos) << failed[0];
        EXPECT_FALSE(fs::is_regular_file(Stored(kMusic)));
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(StorageDownloadTest, NamesThatLeaveTheDataFolderAreRefusedWithoutARequest) {
    LoopbackServer server;
    server.Start();
    // Two names climb out with .., one is absolute and one is empty. Music/../../x starts in an
    // inner folder but comes to ../x.
    for (const std::string name : {"../x.ogg", "/etc/x", "", "Music/../../x"}) {
        SCOPED_TRACE(name);
        auto outcome = Download({server.Url("/s")}, name, true);
        EXPECT_EQ(outcome->failed, 1);
    }
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_FALSE(fs::exists(DataFolder::Path().parent_path() / "x.ogg"));
}

TEST_F(StorageDownloadTest, AnEncryptedDownloadIsStoredAsASaveText) {
    LoopbackServer server;
    server.Serve("/s/Music/abc.json", R"({"eventList":[]})");
    server.Start();
    // The last flag asks for encryption; reading the file back through SaveFile with the default
    // key has to give the served text unchanged.
    auto outcome = Download({server.Url("/s")}, "Music/abc.json", false, false, true);
    ASSERT_EQ(outcome->success, 1);
    auto text = Platform::SaveFile::LoadAt(Stored("Music/abc.json"), *Platform::SaveKey::Default());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, R"({"eventList":[]})");
}

// Music that does not decode whole is content, not a broken transfer: refused with the reason,
// never stored, no backup asked.
TEST_F(StorageDownloadTest, MusicThatDoesNotDecodeIsNeverStored) {
    LoopbackServer server, backup;
    const auto crafted =
        Platform::AtomicFile::Read(fs::path(QF_SOURCE_DIR) / "tests/fixtures/crafted-music.ogg");
    ASSERT_TRUE(crafted);
    server.Serve("/s/" + kMusic, *crafted);
    backup.Serve("/b/" + kMusic, kBody);
    server.Start();
    backup.Start();
    auto outcome = Download({server.Url("/s"), backup.Url("/b")}, kMusic, true);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->success, 0);
    // The backup holds good music and is running, so only the decision not to ask it keeps this at
    // zero.
    EXPECT_EQ(backup.Hits(), 0);
    EXPECT_FALSE(fs::exists(Stored(kMusic)));
    const auto failures = Logged("download_file_failed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("does not decode"), std::string::npos) << failures[0];
}

// Half a body and then silence: the transfer broke down, so the backup address is tried. An
// error status from the same server still tries none.
TEST_F(StorageDownloadTest, AStalledTransferMovesToTheBackup) {
    LoopbackServer server, backup;
    server.Handle("/quiet/", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kBody.size(), "application/octet-stream",
                                 [&server](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) {
                                         server.Stall(std::chrono::seconds(30));
                                         return false;
                                     }
                                     return sink.write(kBody.data(), kBody.size() / 2);
                                 });
    });
    backup.Serve("/b/" + kMusic, kBody);
    server.Start();
    backup.Start();
    // The stall limit of 200 ms has to end the transfer well before the 8 s limit for the whole of
    // it and the server's pause of 30 s. Had the overall limit fired instead, no backup would be
    // tried.
    AmazonStorageController::DownloadOptions.Timeout = std::chrono::seconds(8);
    AmazonStorageController::DownloadOptions.StallTimeout = std::chrono::milliseconds(200);
    auto outcome = Download({server.Url("/quiet"), backup.Url("/b")}, kMusic, true);
    EXPECT_EQ(outcome->success, 1);
    EXPECT_EQ(outcome->failed, 0);
    EXPECT_EQ(backup.Hits(), 1);
    EXPECT_EQ(Platform::AtomicFile::Read(Stored(kMusic)), kBody);
    EXPECT_EQ(Logged("download_file_backup_url_start"), std::vector<std::string>{backup.Url("/b")});

    fs::remove(Stored(kMusic));
    // No handler is registered for this path, so the server answers with an error status. The
    // backup's hit count is still the 1 from the first download.
    auto missing = Download({server.Url("/nothing-here"), backup.Url("/b")}, kMusic, true);
    EXPECT_EQ(missing->failed, 1);
    EXPECT_EQ(backup.Hits(), 1);
}
