// Start-up from the splash scene: the manager order, the consent question and the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/TrackingManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/EuRegionCheck.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"
#include "scenes/SplashSceneBuilder.h"
#include "startup/GameInitializer.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpGameConsent.h"
#include "ui/UIPopUpManager.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using Platform::EuRegionCheck;
using Platform::PreferenceStore;
using Platform::SceneLoader;

namespace {

constexpr int kSplash = static_cast<int>(SceneID::SplashScreen);
constexpr int kLoading = static_cast<int>(SceneID::LoadingScene);
constexpr int kHome = static_cast<int>(SceneID::MenuHome);

// A test sets preferences and consent first where it needs them, calls Launch, then runs frames
// with Step and looks at the active scene, the stored preferences and the logged events. The
// settings must come before Launch, because Launch already waits for the region check they steer.
class GameInitializerTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The flag is static and outlives a test, so it is cleared to make the next launch start
        // from the beginning.
        GameInitializer::m_isInit = false;
    }
    void TearDown() override {
        // A region check may still be running on its own thread; it has to end before the fixture
        // is taken down.
        EuRegionCheck::JoinAll();
        SceneFixture::TearDown();
    }
    void Consent(EuRegionCheck::Mode mode) {
        QFGameConfig::Instance().IsCheckGameConsent = true;
        EuRegionCheck::SetMode(mode);
    }
    // Returns with the splash still open and the region answer not yet delivered, so a test can
    // look at the state in between. The reference points into the splash scene and is used only
    // until that scene is left.
    GameInitializer& Launch() {
        SceneLoader::RegisterBuilder(kSplash, "SplashScreen", Corvala::SplashSceneBuilder::Build);
        SceneLoader::LoadScene(kSplash);
        Platform::Runtime::Step(1.0f / 60);
        // The region check answers on its own thread; once it has, its answer waits in the
        // main thread's queue for the next frame.
        EuRegionCheck::JoinAll();
        return *Initializer();
    }
    static GameInitializer* Initializer() {
        Platform::Node* node = SceneLoader::ActiveScene()->FindNode("GameInitializer");
        return node == nullptr ? nullptr : node->GetComponent<GameInitializer>();
    }
    // Time is simulated in frames of a sixtieth of a second, so ten seconds pass without a real
    // wait. Step(0.1) runs six frames, or seven if the rounded sum stays just under 0.1.
    static void Step(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Platform::Runtime::Step(1.0f / 60);
    }
    static std::vector<std::string> RegionResults() {
        std::vector<std::string> results;
        for (const auto& e : TrackingManager::Instance().LoggedEvents())
            if (e.Name == "check_user_eu_region" && !e.Parameters.empty()) results.push_back(e.Parameters.front().Text());
        return results;
    }
    // The popups the splash shows, newest first.
    static std::vector<std::string> Shown() {
        // No manager counts as no popups, so the list can also be read after the splash has been
        // left.
        std::vector<std::string> names;
        if (UIPopUpManager* manager = UIPopUpManager::Instance())
            for (const UIPopUp* popup : manager->ShowingPopUps()) names.push_back(popup->GetNode().GetName());
        return names;
    }
    // Gives null when there is no manager or when the newest popup is of another type, so tests
    // assert on it before pressing a button.
    static UIPopUpGameConsent* ConsentPopup() {
        UIPopUpManager* manager = UIPopUpManager::Instance();
        return manager == nullptr ? nullptr : dynamic_cast<UIPopUpGameConsent*>(manager->NewestShowingPopUp());
    }
    // A list of one, so comparing Shown() with it also proves that no second popup is up.
    static const std::vector<std::string> kConsent;
};

const std::vector<std::string> GameInitializerTest::kConsent{"UI_Popup_GameConsent"};

}  // namespace

TEST_F(GameInitializerTest, ManagersComeUpAndAFirstLaunchPlaysTheFirstSong) {
    GameInitializer& start = Launch();
    EXPECT_TRUE(GameManager::Instance().IsInitialized());
    EXPECT_TRUE(ProfileManager::Instance().IsInit());
    // Launch has run a single frame: the managers are up, and the way out of the splash only
    // follows in the next frames.
    EXPECT_EQ(start.CurrentPercentLoadGame, 60);
    Step(0.1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading) << "the first song opens through the loading scene";
    EXPECT_EQ(GameManager::Instance().CurrentSong.ID, QFGameConfig::Instance().FirstSongID);
    EXPECT_EQ(PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0), 1);
    EXPECT_TRUE(Shown().empty());
}

namespace {
// Reads the percentage after each frame's routines, up to the frame the splash is left in.
class PercentRecorder : public Platform::Component {
public:
    // Both pointers are borrowed. The recorder sits in the same scene as the initializer it reads,
    // and the vector belongs to the test that runs the frames.
    explicit PercentRecorder(const GameInitializer* start, std::vector<int>* seen) : m_start(start), m_seen(seen) {}

protected:
    void LateUpdate() override {
        // Only changes are kept, so frames spent at 60 add nothing to a list that starts with 60.
        if (m_seen->empty() || m_seen->back() != m_start->CurrentPercentLoadGame)
            m_seen->push_back(m_start->CurrentPercentLoadGame);
    }

private:
    const GameInitializer* m_start;
    std::vector<int>* m_seen;
};
}  // namespace

TEST_F(GameInitializerTest, AReturningPlayerGoesHomeAndThePercentageRunsTo90) {
    // A stored 1 marks an earlier launch, which leads to the home scene instead of the first song.
    PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
    GameInitializer& start = Launch();
    std::vector<int> seen{start.CurrentPercentLoadGame};
    SceneLoader::ActiveScene()->CreateNode("Recorder")->AddComponent<PercentRecorder>(&start, &seen);
    // Stops on the frame that leaves the splash; the limit of 30 turns a splash that never ends
    // into a failed check instead of an endless loop.
    for (int frame = 0; frame < 30 && SceneLoader::ActiveBuildIndex() == kSplash; ++frame)
        Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kHome);
    EXPECT_EQ(seen, (std::vector<int>{60, 90})) << "the home scene is ready in one frame here";
}

TEST_F(GameInitializerTest, ConsentInTheEuShowsThePopupAndTheGameWaits) {
    Consent(EuRegionCheck::Mode::Eu);
    GameInitializer& start = Launch();
    Step(0.1);
    EXPECT_EQ(Shown(), kConsent);
    EXPECT_EQ(RegionResults(), std::vector<std::string>{"InEu"});
    // Ten seconds go well past the three-second limit for a missing answer, so the popup count of
    // 1 also shows that the limit opens no second popup after a real answer.
    Step(10);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kSplash) << "waits for the player's choice";
    EXPECT_EQ(start.ConsentPopupCount(), 1);
    ASSERT_NE(ConsentPopup(), nullptr);
    // Declining is an answer too: it is stored as 0, the question is marked as asked, and start-up
    // goes on to the first song.
    ConsentPopup()->OnButtonDecline();
    Step(0.1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::USER_ADS_CONSENT), "0");
    EXPECT_EQ(PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_CHECK_CONSENT, 0), 1);
}

TEST_F(GameInitializerTest, ConsentOutsideTheEuIsGivenWithoutAPopup) {
    Consent(EuRegionCheck::Mode::NotEu);
    Launch();
    Step(0.1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::USER_ADS_CONSENT), "1");
    EXPECT_EQ(RegionResults(), std::vector<std::string>{"NotInEU"});
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
}

TEST_F(GameInitializerTest, ARegionCheckErrorShowsThePopup) {
    Consent(EuRegionCheck::Mode::Error);
    Launch();
    // Five seconds also pass the no-answer limit, yet the error stays the single logged result.
    Step(5);
    EXPECT_EQ(Shown(), kConsent);
    EXPECT_EQ(RegionResults(), std::vector<std::string>{"ErrorCheck"});
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kSplash);
}

TEST_F(GameInitializerTest, NoAnswerShowsThePopupAfterThreeSeconds) {
    Consent(EuRegionCheck::Mode::Never);
    GameInitializer& start = Launch();
    // With the frame run by Launch this is about 2.92 s, just short of the limit; the next 0.2 s
    // crosses it.
    Step(2.9);
    EXPECT_TRUE(Shown().empty());
    Step(0.2);
    EXPECT_EQ(Shown(), kConsent);
    EXPECT_EQ(RegionResults(), std::vector<std::string>{"NotReturn"});
    Step(5);
    EXPECT_EQ(start.ConsentPopupCount(), 1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kSplash);
}

TEST_F(GameInitializerTest, ConsentIsAskedOncePerInstallation) {
    Consent(EuRegionCheck::Mode::Eu);
    Launch();
    Step(0.1);
    ASSERT_NE(ConsentPopup(), nullptr);
    ConsentPopup()->OnButtonAccept();
    Step(0.1);
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::USER_ADS_CONSENT), "1");
    // Shutdown and a cleared flag stand in for a restart: the stored preferences survive, while
    // the event log starts empty, which the check for no region results relies on.
    SceneLoader::Shutdown();
    Platform::Runtime::Step(1.0f / 60);
    GameInitializer::m_isInit = false;
    Consent(EuRegionCheck::Mode::Eu);
    Launch();
    EXPECT_TRUE(Shown().empty());
    Step(0.2);
    EXPECT_TRUE(RegionResults().empty()) << "no second question";
    EXPECT_NE(SceneLoader::ActiveBuildIndex(), kSplash);
}

TEST_F(GameInitializerTest, StartGameTwiceLeavesOnce) {
    Consent(EuRegionCheck::Mode::Eu);
    GameInitializer& start = Launch();
    Step(0.1);
    // Both calls come while the unanswered popup still holds the splash. The event belongs to a
    // first start, so counting it shows how many of the calls went through.
    start.StartGame();
    start.StartGame();
    Step(0.1);
    int starts = 0;
    for (const auto& e : TrackingManager::Instance().LoggedEvents()) starts += e.Name == "first_time_join_game";
    EXPECT_EQ(starts, 1);
}

TEST_F(GameInitializerTest, ADamagedProfileIsKeptAsideAndTheGameGoesOn) {
    const auto path = Platform::SaveFile::PathOf("user_data");
    ASSERT_TRUE(path.has_value());
    // Nothing has been saved yet in this test, so the folder may be missing.
    std::filesystem::create_directories(path->parent_path());
    ASSERT_TRUE(Platform::AtomicFile::Write(*path, "this is not a profile"));
    Launch();
    ASSERT_TRUE(ProfileManager::Instance().KeptAsideFile().has_value());
    EXPECT_TRUE(std::filesystem::exists(path->parent_path() / *ProfileManager::Instance().KeptAsideFile()));
    Step(0.1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
}

TEST(EuRegionCheckTest, AnswersFromTheCountryOrTheTestSetting) {
    using Mode = EuRegionCheck::Mode;
    struct Case {
        Mode mode;
        const char* country;
        const char* answer;
    };
    // On a device the country decides, as a two- or three-letter code in either case. The Eu and
    // NotEu modes overrule it, and Never answers with an empty text.
    const Case cases[] = {
        {Mode::Device, "de", R"({"IsError":false,"Error":"","IsEuRegion":true})"},
        {Mode::Device, "FRA", R"({"IsError":false,"Error":"","IsEuRegion":true})"},
        {Mode::Device, "US", R"({"IsError":false,"Error":"","IsEuRegion":false})"},
        {Mode::Device, "GB", R"({"IsError":false,"Error":"","IsEuRegion":false})"},
        {Mode::Device, "", R"({"IsError":true,"Error":"the device's country is not known","IsEuRegion":false})"},
        {Mode::Eu, "US", R"({"IsError":false,"Error":"","IsEuRegion":true})"},
        {Mode::NotEu, "DE", R"({"IsError":false,"Error":"","IsEuRegion":false})"},
        {Mode::Never, "DE", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EuRegionCheck::AnswerFor(c.mode, c.country), c.answer) << c.country;
    EXPECT_NE(EuRegionCheck::AnswerFor(Mode::Error, "DE").find(R"("IsError":true)"), std::string::npos);
}

TEST(EuRegionCheckTest, AnswersOnItsOwnThread) {
    EuRegionCheck::SetMode(EuRegionCheck::Mode::NotEu);
    const std::thread::id caller = std::this_thread::get_id();
    // Starting from the caller's own id makes the test fail if the callback never runs.
    std::thread::id answeredOn = caller;
    std::string answer;
    EuRegionCheck::Ask("publisher", [&](const std::string& json) {
        answeredOn = std::this_thread::get_id();
        answer = json;
    });
    // The callback writes to locals by reference, so they may only be read once its thread has
    // been joined.
    EuRegionCheck::JoinAll();
    EXPECT_TRUE(answeredOn != caller);
    EXPECT_NE(answer.find(R"("IsEuRegion":false)"), std::string::npos);
}

TEST(EuRegionCheckTest, ModesHaveTheirSettingNames) {
    EuRegionCheck::Mode mode = EuRegionCheck::Mode::Device;
    EXPECT_TRUE(EuRegionCheck::ParseMode("non-eu", mode));
    EXPECT_EQ(mode, EuRegionCheck::Mode::NotEu);
    EXPECT_TRUE(EuRegionCheck::ParseMode("never", mode));
    EXPECT_EQ(mode, EuRegionCheck::Mode::Never);
    // A refused name leaves mode untouched, so it still holds Never from the call before.
    EXPECT_FALSE(EuRegionCheck::ParseMode("EU", mode));
    EXPECT_EQ(mode, EuRegionCheck::Mode::Never);
}
