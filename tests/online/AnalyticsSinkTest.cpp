/*
 * Checks the path of an analytics event from the service's queue through the log files on disk to
 * a collector, and what becomes of it when a step fails. The lower tests drive the event log and
 * the uploader by hand, one batch for each SendNext call; the later ones go through the static
 * service. The rule behind them is that an event leaves the unsent count when the collector has
 * answered for it or it is given up, so a lost answer leads to a resend, which the collector
 * recognises by the event's id.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "online/AnalyticsCollector.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

// POSIX leaves it to the program to declare this variable; the spawned tool is given it so that it
// runs in the same environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace Quillfen::Platform;
using QuillfenTest::AnalyticsCollector;
using Outcome = AnalyticsUploader::Outcome;

// The same number gives the same id, time and text, so tests can compare whole files and ids with
// freshly built lines. The line has no newline at its end; extra lengthens the song name.
std::string Line(int n, const std::string& extra = "") {
    return AnalyticsService::EventLine("s-" + std::to_string(n), "song_start",
                                       {{"song_name", "song" + std::to_string(n) + extra}, {"song_id", n}},
                                       1766000000000 + n, "s", "");
}

// Both ends are included and each line ends with a newline, the form in which the log takes and
// stores events.
std::string Lines(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += Line(n) + "\n";
    return text;
}

// A file that cannot be read gives an empty text, so a comparison with expected lines then fails
// instead of the test stopping on an empty optional.
std::string ReadText(const fs::path& path) {
    return AtomicFile::Read(path).value_or("");
}

// Gives each test a collector and the events folder. The service is static and outlives a test, so
// TearDown stops it while the collector it may be sending to still exists; members are destroyed
// after TearDown. Tests that never start the service go through the same Stop.
class AnalyticsSinkTest : public ::testing::Test {
protected:
    // The offline switch is static as well, and a test that failed while offline would otherwise
    // pass that state on.
    void SetUp() override { NetworkReachability::SetOffline(false); }
    void TearDown() override { AnalyticsService::Stop(); }

    fs::path folder = DataFolder::Path() / "analytics";
    AnalyticsCollector collector;

    // Opening a second log on the same folder plays the part of a restart: what it knows about
    // sent events must come from disk. The default size of 1 MiB is far above what most tests
    // write, so they stay in one file. EXPECT is used because ASSERT cannot return from a function
    // that has a result.
    std::unique_ptr<AnalyticsEventLog> OpenLog(std::size_t rotate = 1u << 20) {
        auto log = std::make_unique<AnalyticsEventLog>(AnalyticsEventLog::Options{folder, rotate});
        EXPECT_TRUE(log->Open());
        return log;
    }
    AnalyticsUploader::Options Upload(std::size_t maxEvents = 200) {
        AnalyticsUploader::Options o;
        o.Address = collector.Url();
        o.MaxEvents = maxEvents;
        // Short, because the stalling cases wait it out in full.
        o.Timeout = std::chrono::milliseconds(500);
        return o;
    }
};

// Each case appends six new events, lets one send fail in its own way, reopens the log and sends
// again. Afterwards the collector must hold six more events and a third send must find nothing to
// do. Five cases make 30 events.
TEST_F(AnalyticsSinkTest, AFailedBatchStaysOnDiskAndGoesWithTheNextOnce) {
    struct Case {
        const char* name;
        AnalyticsCollector::Mode fault;
        Outcome outcome;
        // How many of the six events the collector has stored by the time the sender sees the
        // failure.
        int storedByFault;
    };
    const Case cases[] = {
        {"refused", AnalyticsCollector::Mode::Refuse, Outcome::Refused, 0},
        {"timed out", AnalyticsCollector::Mode::Stall, Outcome::TimedOut, 0},
        {"answer lost after storing", AnalyticsCollector::Mode::StoreThenStall, Outcome::TimedOut, 6},
        {"not the contract's answer", AnalyticsCollector::Mode::Garbage, Outcome::Refused, 0},
        {"half accepted", AnalyticsCollector::Mode::AcceptHalf, Outcome::Refused, 3},
    };
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = OpenLog();
        ASSERT_TRUE(log->Append(Lines(total + 1, total + 6)));
        collector.SetMode(c.fault);
        const auto failed = AnalyticsUploader::SendNext(*log, Upload());
        EXPECT_EQ(failed.State, c.outcome);
        EXPECT_EQ(collector.Stored(), total + c.storedByFault);
        // What stays unsent follows the answer, not what the collector stored. After a lost answer
        // all six remain although all six were stored; after a half acceptance the three accepted
        // ones are already marked and three remain.
        EXPECT_EQ(log->UnsentCount(), static_cast<std::size_t>(6 - (c.fault == AnalyticsCollector::Mode::AcceptHalf ? 3 : 0)));
        collector.Release();
        collector.SetMode(AnalyticsCollector::Mode::Accept);
        // A restart in between changes nothing.
        log = OpenLog();
        const auto sent = AnalyticsUploader::SendNext(*log, Upload());
        EXPECT_EQ(sent.State, Outcome::Sent);
        EXPECT_EQ(log->UnsentCount(), 0u);
        total += 6;
        EXPECT_EQ(collector.Stored(), total);
        EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Nothing);
    }
    // The one fault that stored events before failing resent them; the collector kept each once.
    EXPECT_EQ(collector.Duplicates(), 6);
    std::vector<std::string> expected;
    for (int n = 1; n <= total; ++n) expected.push_back("s-" + std::to_string(n));
    auto ids = collector.StoredIds();
    // Ids sort as text, with s-10 ahead of s-2, so the expected list is sorted in the same way
    // instead of being left in number order.
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST_F(AnalyticsSinkTest, NothingIsSentTwiceAfterASuccessNotEvenAfterARestart) {
    auto log = OpenLog(2000);
    ASSERT_TRUE(log->Append(Lines(1, 40)));
    // Batches of 7 need at least six requests for 40 events, as 5 × 7 = 35 leaves 5 over. The loop
    // ends on failure too; the stored count after it shows that it ran to the end.
    while (AnalyticsUploader::SendNext(*log, Upload(7)).State == Outcome::Sent) {
    }
    EXPECT_EQ(collector.Stored(), 40);
    // Kept to show that the reopened log makes no request at all, which a count of stored events
    // alone would not reveal.
    const int requests = collector.Requests();
    // The first log is closed before the second opens, so the second has only the files to go by.
    log.reset();
    log = OpenLog(2000);
    EXPECT_EQ(log->UnsentCount(), 0u);
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Nothing);
    EXPECT_EQ(collector.Requests(), requests);
    EXPECT_EQ(collector.Duplicates(), 0);
    // Wholly sent files are gone; the one appended to stays.
    EXPECT_EQ(AnalyticsEventLog::EventFiles(folder).size(), 1u);
}

TEST_F(AnalyticsSinkTest, FilesRotateBySize) {
    auto log = OpenLog(1000);
    // Lines are appended one at a time, so the log can change files between any two of them.
    for (int n = 1; n <= 30; ++n) ASSERT_TRUE(log->Append(Line(n) + "\n"));
    const auto files = AnalyticsEventLog::EventFiles(folder);
    ASSERT_GT(files.size(), 3u);
    int lines = 0;
    for (const auto& f : files) {
        // The limit holds for the finished file: a line that would take it past 1000 bytes has to
        // go into the next one.
        EXPECT_LE(fs::file_size(f), 1000u) << f;
        const std::string text = ReadText(f);
        lines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // Counting newlines over all files shows that no line was lost or written twice at a change of
    // file.
    EXPECT_EQ(lines, 30);
    EXPECT_EQ(files.front().filename(), "events-1.jsonl");
}

TEST_F(AnalyticsSinkTest, AKillBetweenSendingAndMarkingResendsAndTheCollectorCountsOnce) {
    {
        // The inner scope closes this log before the child process opens the same folder.
        auto log = OpenLog();
        ASSERT_TRUE(log->Append(Lines(1, 12)));
    }
    // The sender is the real tool in a child process; the collector kills it once the batch is
    // stored, before the answer, so the child never writes its mark.
    std::atomic<pid_t> child{0};
    // The collector calls this while the test is waiting for the child, hence the atomic. The
    // check for a positive id matters: kill with 0 would signal the test's own process group.
    collector.OnStored([&child] {
        if (child.load() > 0) kill(child.load(), SIGKILL);
    });
    const std::string program = std::string(QF_BIN_DIR) + "/quillfen";
    const std::string address = collector.Url();
    // The array points into the two strings above, which must live until the spawn, and ends with
    // a null pointer as posix_spawn requires.
    const char* argv[] = {program.c_str(), "analytics", "send", "--address", address.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    child = pid;
    int status = 0;
    // Waiting makes sure the child is gone before the log is opened here, and its status tells
    // death by a signal from a normal exit.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die before marking";
    EXPECT_EQ(collector.Stored(), 12);
    // Cleared before this process sends: the child has been reaped, so its id may by now belong to
    // another process, and the callback refers to a local variable.
    collector.OnStored({});

    auto log = OpenLog();
    EXPECT_EQ(log->UnsentCount(), 12u) << "no mark was written";
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Sent);
    EXPECT_EQ(log->UnsentCount(), 0u);
    EXPECT_EQ(collector.Stored(), 12);
    // All twelve were stored by the child's request, so the second delivery adds twelve duplicates
    // and no new event.
    EXPECT_EQ(collector.Duplicates(), 12);
    log = OpenLog();
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Nothing);
}

TEST_F(AnalyticsSinkTest, ADamagedEventsFileIsKeptAsideAndANewOneStarted) {
    // No log has been opened yet, so the folder has to be made before the damaged file can be put
    // there.
    fs::create_directories(folder);
    // A broken line in the middle and a last line cut off by a crash.
    const std::string damaged = Lines(1, 3) + "{\"id\":\"s-x\",\"na\n" + Lines(4, 5) + Line(6).substr(0, 30);
    ASSERT_TRUE(AtomicFile::Write(folder / "events-1.jsonl", damaged));
    std::vector<std::string> logged;
    // The sink writes to a local vector, so it is removed as soon as the opening, the step under
    // test, is over.
    Log::SetSink([&](Log::Level, std::string_view m) { logged.emplace_back(m); });
    auto log = OpenLog();
    Log::SetSink({});
    ASSERT_EQ(log->KeptAside().size(), 1u);
    EXPECT_EQ(ReadText(log->KeptAside().front()), damaged) << "the damaged file is kept as it was";
    EXPECT_NE(log->KeptAside().front().filename().string().find("events-1.jsonl.damaged-"), std::string::npos);
    EXPECT_EQ(ReadText(folder / "events-1.jsonl"), Lines(1, 5)) << "its readable events stay";
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("damaged"), std::string::npos);

    ASSERT_TRUE(log->Append(Lines(7, 8)));
    EXPECT_EQ(ReadText(folder / "events-2.jsonl"), Lines(7, 8)) << "appending goes on in a new file";
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Sent);
    // Events 1 to 5 from the repaired file and 7 and 8 from the new one. Event 6 was cut off after
    // 30 characters and cannot be recovered.
    EXPECT_EQ(collector.Stored(), 7);
    EXPECT_EQ(log->UnsentCount(), 0u);
}

// Four events are sent and two added, then the sent mark is replaced by JSON that breaks off. The
// log can no longer tell where sending stopped, so it counts all six as unsent; the collector
// drops the four it already has.
TEST_F(AnalyticsSinkTest, ADamagedSentMarkResendsRatherThanLoses) {
    auto log = OpenLog();
    ASSERT_TRUE(log->Append(Lines(1, 4)));
    ASSERT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Sent);
    ASSERT_TRUE(log->Append(Lines(5, 6)));
    log.reset();
    // Written while no log is open, so the next opening meets exactly this text.
    ASSERT_TRUE(AtomicFile::Write(folder / "sent.json", "{\"File\":1,\"Off"));
    log = OpenLog();
    EXPECT_EQ(log->UnsentCount(), 6u);
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Sent);
    EXPECT_EQ(collector.Stored(), 6);
}

// Event 4 carries 5000 extra characters and fits into no body of 3000. It must be given up in the
// end, while the other eight still arrive.
TEST_F(AnalyticsSinkTest, AnEventTheCollectorCanNeverTakeDoesNotHoldBackTheRest) {
    collector.SetBodyLimit(3000);
    auto log = OpenLog();
    ASSERT_TRUE(log->Append(Lines(1, 3) + Line(4, std::string(5000, 'x')) + "\n" + Lines(5, 9)));
    Log::SetSink([](Log::Level, std::string_view) {});
    while (true) {
        const auto r = AnalyticsUploader::SendNext(*log, Upload());
        if (r.State == Outcome::Nothing) break;
        // Sent and TooLarge both let the loop go on; any other outcome ends the test, so a
        // collector that keeps failing cannot make it run forever.
        ASSERT_TRUE(r.State == Outcome::Sent || r.State == Outcome::TooLarge) << static_cast<int>(r.State);
    }
    Log::SetSink({});
    EXPECT_EQ(collector.Stored(), 8);
    EXPECT_EQ(log->UnsentCount(), 0u);
}

// The collector turns down the event with the name of 80 letters but takes the other four. The
// batch still counts as sent, and the rejected event is marked with it, so it is not offered
// again.
TEST_F(AnalyticsSinkTest, EventsTheCollectorRejectsAreGivenUpAndTheRestMarkedSent) {
    auto log = OpenLog();
    const std::string longName = AnalyticsService::EventLine("s-long", std::string(80, 'n'), {}, 1, "s", "");
    ASSERT_TRUE(log->Append(Lines(1, 2) + longName + "\n" + Lines(3, 4)));
    Log::SetSink([](Log::Level, std::string_view) {});
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Sent);
    Log::SetSink({});
    EXPECT_EQ(collector.Stored(), 4);
    EXPECT_EQ(log->UnsentCount(), 0u);
    EXPECT_EQ(AnalyticsUploader::SendNext(*log, Upload()).State, Outcome::Nothing);
}

TEST_F(AnalyticsSinkTest, HostileTextsAreStoredAndSentEscapedAndArriveUnchanged) {
    // The text with the zero byte is given its length of 8, since a plain literal would end at
    // that byte. The forged one would add a second object with its own id if it were written
    // without escaping.
    const std::vector<std::string> texts = {
        "say \"hi\"", "line\nbreak\r\n", "back\\slash", std::string("nul\0byte", 8), "tab\tand \x01 control",
        "}{\"id\":\"forged\"}", "\xE2\x9C\x93 utf-8", std::string(100 * 1024, 'q') + "\"\n",
    };
    AnalyticsService::Settings settings;
    settings.Folder = folder;
    settings.Address = collector.Url();
    // An hour keeps timed sending out of the test, so the file can be examined before SendPending
    // is called.
    settings.SendInterval = std::chrono::hours(1);
    ASSERT_TRUE(AnalyticsService::Start(settings));
    for (const auto& t : texts) AnalyticsService::LogEvent("hostile \"name\"\n", {{"value", t}});
    // LogEvent queues; after Flush the events are in the file, which is read next.
    ASSERT_TRUE(AnalyticsService::Flush());
    // Each event is one line of JSON on disk, whatever its texts held.
    const auto files = AnalyticsEventLog::EventFiles(folder);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = ReadText(files.front());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(texts.size()));
    std::size_t start = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Walks the file line by line. Each line is parsed on its own, so a raw newline inside a
        // value would break the parse.
        const std::size_t end = text.find('\n', start);
        const JsonDocument doc = JsonDocument::Parse(std::string_view(text).substr(start, end - start));
        ASSERT_TRUE(doc.Ok()) << i;
        EXPECT_EQ(doc.Root().Find("params").Find("value").AsString(), texts[i]);
        start = end + 1;
    }
    ASSERT_TRUE(AnalyticsService::SendPending());
    const auto stored = collector.StoredEvents();
    ASSERT_EQ(stored.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(stored[i].name, "hostile \"name\"\n");
        EXPECT_EQ(stored[i].text.at("value"), texts[i]) << i;
    }
    EXPECT_EQ(collector.Stored(), static_cast<int>(texts.size())) << "no forged id";
}

TEST_F(AnalyticsSinkTest, OnlyHttpAndHttpsAddressesAreTaken) {
    struct Case {
        const char* address;
        const char* normal;  // nullptr: refused
    };
    // The accepted rows come first on purpose of the last check: the ten refusals after them must
    // leave the third address in place. An accepted row added further down would change that
    // expected value. The scheme matches in capitals too, the address keeps its spelling, and a
    // slash at the end is dropped.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://collector.example.org/game/", "https://collector.example.org/game"},
        {"HTTPS://Collector.example.org", "HTTPS://Collector.example.org"},
        {"ftp://collector.example.org", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"collector.example.org", nullptr},
        {"http://", nullptr},
        {"http:///path", nullptr},
        {"https://host name", nullptr},
        {"https://host\n.example.org", nullptr},
        {"http://user@evil.example.org", nullptr},
        {"http://host?x=1", nullptr},
    };
    Log::SetSink([](Log::Level, std::string_view) {});
    for (const Case& c : cases) {
        const auto normal = AnalyticsUploader::NormalizeAddress(c.address);
        if (c.normal == nullptr) {
            EXPECT_FALSE(normal) << c.address;
            // SetAddress has to refuse the same addresses as NormalizeAddress and keep what was
            // stored before.
            EXPECT_FALSE(AnalyticsService::SetAddress(c.address)) << c.address;
        } else {
            ASSERT_TRUE(normal) << c.address;
            EXPECT_EQ(*normal, c.normal);
            EXPECT_TRUE(AnalyticsService::SetAddress(c.address));
            EXPECT_EQ(AnalyticsService::StoredAddress(), c.normal);
        }
    }
    Log::SetSink({});
    EXPECT_EQ(AnalyticsService::StoredAddress(), "HTTPS://Collector.example.org") << "refusals keep the last";
}

TEST_F(AnalyticsSinkTest, TheServiceStoresQueuedEventsInOrderAndSendsThemOnce) {
    // Events logged before the service runs wait in memory.
    AnalyticsService::LogEvent("early");
    AnalyticsService::Settings settings;
    settings.Folder = folder;
    settings.Address = collector.Url();
    // Above the 301 events logged here, as the hour is above the running time, so sending is left
    // to SendPending.
    settings.BatchEvents = 1000;
    settings.SendInterval = std::chrono::hours(1);
    ASSERT_TRUE(AnalyticsService::Start(settings));
    AnalyticsService::SetUserId("user-7");
    for (int n = 0; n < 300; ++n) AnalyticsService::LogEvent("e", {{"n", n}});
    ASSERT_TRUE(AnalyticsService::SendPending());
    const auto stored = collector.StoredEvents();
    ASSERT_EQ(stored.size(), 301u);
    EXPECT_EQ(stored[0].name, "early");
    for (int n = 0; n < 300; ++n) {
        // The early event has index 0, so event n is found at n + 1; this checks the order as well
        // as the content.
        EXPECT_EQ(stored[n + 1].numbers.at("n"), n);
        EXPECT_EQ(stored[n + 1].session, AnalyticsService::SessionId());
        EXPECT_EQ(stored[n + 1].user, "user-7");
    }
    EXPECT_GE(collector.Requests(), 2) << "batches of at most 200";
    AnalyticsService::Stop();
    ASSERT_TRUE(AnalyticsService::Start(settings));
    // The restarted service must read from disk that the first 301 were sent.
    EXPECT_EQ(AnalyticsService::UnsentCount(), 0u);
    AnalyticsService::LogEvent("after restart");
    ASSERT_TRUE(AnalyticsService::SendPending());
    EXPECT_EQ(collector.Stored(), 302);
    EXPECT_EQ(collector.Duplicates(), 0);
}

TEST_F(AnalyticsSinkTest, OfflineTheServiceKeepsEverythingForLater) {
    AnalyticsService::Settings settings;
    settings.Folder = folder;
    settings.Address = collector.Url();
    ASSERT_TRUE(AnalyticsService::Start(settings));
    NetworkReachability::SetOffline(true);
    for (int n = 0; n < 5; ++n) AnalyticsService::LogEvent("e");
    // SendPending reports failure without making a request, and the events stay counted as unsent.
    EXPECT_FALSE(AnalyticsService::SendPending());
    EXPECT_EQ(collector.Requests(), 0);
    EXPECT_EQ(AnalyticsService::UnsentCount(), 5u);
    NetworkReachability::SetOffline(false);
    EXPECT_TRUE(AnalyticsService::SendPending());
    EXPECT_EQ(collector.Stored(), 5);
}

TEST_F(AnalyticsSinkTest, AnAddressThatIsNotHttpIsRefusedByTheService) {
    AnalyticsService::Settings settings;
    settings.Folder = folder;
    settings.Address = "file:///tmp/collector";
    Log::SetSink([](Log::Level, std::string_view) {});
    // A refused address does not stop the service: it starts with an empty one, stores events as
    // usual and has nowhere to send them.
    ASSERT_TRUE(AnalyticsService::Start(settings));
    Log::SetSink({});
    EXPECT_EQ(AnalyticsService::Address(), "");
    AnalyticsService::LogEvent("kept");
    EXPECT_TRUE(AnalyticsService::Flush());
    EXPECT_FALSE(AnalyticsService::SendPending());
    EXPECT_EQ(AnalyticsService::UnsentCount(), 1u);
}

}  // namespace
