// The whole game driven by `quillfen script --headless` on the test's fresh data folder, as a
// player would go through it: splash, loading, the first song, the result screen, home; then a
// second launch, the data-consent question and scripts that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/PreferenceStore.h"
#include "scoring/ResultCoins.h"
#include "support/ChartFixtures.h"

using namespace Quillfen;
using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

namespace {

// The JSON lines a script run printed, each kept as its own document.
class Events {
public:
    explicit Events(const std::string& out) {
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = std::min(out.find('\n', start), out.size());
            const std::string line = out.substr(start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            m_docs.push_back(JsonDocument::Parse(line));
            EXPECT_TRUE(m_docs.back().Ok()) << line;
        }
    }
    // The first event of that kind (and name, when given).
    std::optional<JsonView> Find(const std::string& event, const std::string& name = "") const {
        for (const auto& doc : m_docs) {
            const JsonView root = doc.Root();
            if (root.Find("event").AsString() != event) continue;
            if (!name.empty() && root.Find("name").AsString() != name) continue;
            return root;
        }
        return std::nullopt;
    }
    double Time(const std::string& event, const std::string& name = "") const {
        const auto found = Find(event, name);
        EXPECT_TRUE(found.has_value()) << event << " " << name;
        return found ? found->Find("t").AsDouble() : -1;
    }
    std::vector<std::string> Scenes() const {
        std::vector<std::string> names;
        for (const auto& doc : m_docs) {
            if (doc.Root().Find("event").AsString() == "scene")
                names.emplace_back(doc.Root().Find("name").AsString());
        }
        return names;
    }

private:
    std::vector<JsonDocument> m_docs;
};

CommandResult Script(const std::string& name, const std::string& text, const std::string& options = "") {
    return RunQuillfen(options + " script " + WriteTempFile(name, text) + " --headless");
}

std::string Preference(const char* key) {
    Platform::PreferenceStore::Reload();
    return Platform::PreferenceStore::GetString(key);
}

// A text preference of another data folder, from its file.
std::string PreferenceIn(const std::string& folder, const char* key) {
    std::ifstream in(folder + "/preferences.json");
    std::stringstream text;
    text << in.rdbuf();
    const JsonDocument doc = JsonDocument::Parse(text.str());
    return doc.Ok() && doc.Root().Find(key).IsString() ? std::string(doc.Root().Find(key).AsString()) : "";
}

const char* kFirstLaunch = R"(# a new player: straight into the first song
wait scene SplashScreen 5
wait scene LoadingScene 10
wait scene MainGame 30
autoplay on
wait scene GameResult 400
expect text "+"
tap OnButtonHome
wait scene MenuHome 30
)";

TEST(ScriptSessionTest, AFirstLaunchPlaysTheFirstSongPaysOutAndTheNextOneOpensHome) {
    const CommandResult first = Script("first.txt", kFirstLaunch);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const Events events(first.out);
    EXPECT_EQ(events.Scenes(), (std::vector<std::string>{"SplashScreen", "LoadingScene", "MainGame", "GameResult",
                                                          "LoadingScene", "MenuHome"}));
    // The first loading scene of a run lasts at least 2 s.
    EXPECT_GE(events.Time("scene", "MainGame") - events.Time("scene", "LoadingScene"), 2.0 - 1e-6);

    // The level was played to its end and the result screen paid the coins of the formula.
    const auto level = events.Find("level_result");
    ASSERT_TRUE(level);
    const JsonView report = level->Find("report");
    EXPECT_EQ(report.Find("result").AsString(), "GameEnded");
    std::int64_t score = 0, collected = 0;
    ASSERT_TRUE(report.Find("Score").GetInt64(score));
    ASSERT_TRUE(report.Find("CoinCollected").GetInt64(collected));
    EXPECT_GT(score, 0);
    const int earned = Corvala::ResultCoins::Earned(static_cast<int>(score), static_cast<int>(collected), 60, 1.5f);
    const auto shown = events.Find("text");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Find("found").AsString(), "+" + std::to_string(earned));

    // The profile kept the coins (on top of a new player's 100) and the song's record.
    const CommandResult profile = RunQuillfen("profile show");
    ASSERT_EQ(profile.exitCode, 0) << profile.err;
    const JsonDocument saved = JsonDocument::Parse(profile.out);
    ASSERT_TRUE(saved.Ok()) << profile.out;
    std::int64_t coins = 0, best = 0, id = 0;
    ASSERT_TRUE(saved.Root().Find("Coin").GetInt64(coins));
    EXPECT_EQ(coins, 100 + earned);
    const JsonView records = saved.Root().Find("ListHighScore");
    ASSERT_EQ(records.Size(), 1u);
    ASSERT_TRUE(records.At(0).Find("ID").GetInt64(id));
    ASSERT_TRUE(records.At(0).Find("Score").GetInt64(best));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(best, score);

    // A second launch opens home from the splash, with that coin total.
    const CommandResult second = Script("second.txt", "wait scene SplashScreen 5\nwait scene MenuHome 10\n"
                                                      "expect text \"" + std::to_string(coins) + "\"\n");
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    const Events again(second.out);
    EXPECT_EQ(again.Scenes(), (std::vector<std::string>{"SplashScreen", "MenuHome"}));
    const auto home = again.Find("text");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->Find("found").AsString(), std::to_string(coins));
}

TEST(ScriptSessionTest, OfflineTheSplashDoesNotWaitForTheRemoteConfiguration) {
    setenv("QUILLFEN_OFFLINE", "1", 1);
    const CommandResult run = Script("offline.txt", "wait scene LoadingScene 10\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Far below the 5 s the splash would wait for an answer.
    EXPECT_LT(Events(run.out).Time("scene", "LoadingScene"), 0.5);
}

TEST(ScriptSessionTest, OnlineTheSplashWaitsForTheServicesAnswerNotForItsTimeLimit) {
    // The in-process service answers within milliseconds; the virtual clock must not run past
    // that answer to the 5 s limit.
    setenv("QUILLFEN_OFFLINE", "0", 1);
    const CommandResult run = Script("online.txt", "wait scene LoadingScene 10\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_LT(Events(run.out).Time("scene", "LoadingScene"), 0.5);
    EXPECT_EQ(run.err.find("not available"), std::string::npos) << run.err;
}

TEST(ScriptSessionTest, InTheEuTheGameWaitsForTheConsentAnswer) {
    const CommandResult run = Script("eu.txt",
                                     "wait popup UI_Popup_GameConsent 5\n"
                                     "sleep 6\n"
                                     "wait scene SplashScreen 0.1\n"
                                     "tap OnButtonDecline\n"
                                     "wait scene LoadingScene 10\n",
                                     "--eu-region eu");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Events events(run.out);
    EXPECT_LT(events.Time("popup_opened", "UI_Popup_GameConsent"), 1.0);
    EXPECT_GT(events.Time("scene", "LoadingScene"), 6.0);
    EXPECT_TRUE(events.Find("popup_closed", "UI_Popup_GameConsent"));
    EXPECT_EQ(Preference("user_ads_consent"), "0");
}

TEST(ScriptSessionTest, OutsideTheEuNoQuestionIsAsked) {
    const CommandResult run = Script("noneu.txt", "wait scene LoadingScene 10\n", "--eu-region non-eu");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(Events(run.out).Find("popup_opened"));
    EXPECT_EQ(Preference("user_ads_consent"), "1");
}

TEST(ScriptSessionTest, AFailedOrMissingRegionAnswerAsksTheQuestion) {
    struct Case {
        const char* mode;
        double earliest, latest;  // when the popup opens
    };
    for (const Case c : {Case{"error", 0, 1}, Case{"never", 3.0, 3.5}}) {
        // A folder each: the question is asked once per installation.
        const std::string folder = WriteTempFile(std::string(c.mode) + ".txt",
                                                 "wait popup UI_Popup_GameConsent 6\ntap OnButtonAccept\n"
                                                 "wait scene LoadingScene 10\n") + ".data";
        const CommandResult run = RunQuillfen("--data-dir " + folder + " --eu-region " + c.mode + " script " +
                                              folder.substr(0, folder.size() - 5) + " --headless");
        ASSERT_EQ(run.exitCode, 0) << c.mode << run.out << run.err;
        const double opened = Events(run.out).Time("popup_opened", "UI_Popup_GameConsent");
        EXPECT_GE(opened, c.earliest) << c.mode;
        EXPECT_LT(opened, c.latest) << c.mode;
        EXPECT_EQ(PreferenceIn(folder, "user_ads_consent"), "1") << c.mode;
    }
}

TEST(ScriptSessionTest, AScriptItCannotReadExitsTwoNamingTheLine) {
    const CommandResult unknown = Script("bad.txt", "wait scene SplashScreen\n\njump over\n");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("line 3: unknown step \"jump\""), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");
    const CommandResult missing = RunQuillfen("script /nonexistent/script.txt --headless");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the script /nonexistent/script.txt"), std::string::npos);
}

TEST(ScriptSessionTest, AFailedStepExitsThreeWithItsLine) {
    const CommandResult run = Script("late.txt", "wait scene SplashScreen\nwait popup UI_Popup_GameConsent 1\n");
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    const Events events(run.out);
    const auto failed = events.Find("step_failed");
    ASSERT_TRUE(failed);
    std::int64_t line = 0;
    ASSERT_TRUE(failed->Find("line").GetInt64(line));
    EXPECT_EQ(line, 2);
}

TEST(ScriptSessionTest, ThreeKeysOpenTheChestPopupOnTheResultScreen) {
    // Three keys: the result screen asks for the chest, whose template is registered by its
    // builder (a missing template logging and opening nothing is the popup manager's own test).
    GameManager::Instance().Initialize();
    ProfileManager::Instance().Initialize();
    ProfileManager::Instance().KeyCollected(3);
    const CommandResult run = Script("chest.txt",
                                     "autoplay on\nwait scene GameResult 400\nsleep 1\nwait scene GameResult 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("Prefabs/UI_PopUp_Chest"), std::string::npos) << run.err;
    EXPECT_TRUE(Events(run.out).Find("popup_opened", "UI_PopUp_Chest")) << run.out;
}

}  // namespace
