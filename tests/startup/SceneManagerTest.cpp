// Scene changes through the scene manager, and the loading overlay any screen can raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "startup/QFSceneManager.h"
#include "startup/UILoadingScreen.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using Platform::SceneLoader;

namespace {

class SceneManagerTest : public QuillfenTest::SceneFixture {
protected:
    static void Step(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Platform::Runtime::Step(1.0f / 60);
    }
};

}  // namespace

TEST_F(SceneManagerTest, ScenesHaveNamesUpToTheLastOne) {
    SceneLoader::RegisterBuilder(4, "LoadingScene", [](Platform::Scene&) {});
    EXPECT_EQ(QFSceneManager::GetSceneName(4), "LoadingScene");
    // Index 4 is the last scene, so 5 and -1 lie just outside the range on either side and give no
    // name.
    EXPECT_FALSE(QFSceneManager::GetSceneName(5).has_value());
    EXPECT_FALSE(QFSceneManager::GetSceneName(-1).has_value());
}

TEST_F(SceneManagerTest, EveryChangeKeepsTheIndexOfTheActiveScene) {
    QFSceneManager& scenes = QFSceneManager::Instance();
    scenes.LoadScene(SceneID::MenuHome);
    EXPECT_EQ(scenes.CurrentSceneSave, 1);
    EXPECT_EQ(scenes.CurrentScene(), 1);
    // The third argument sends the change through the loading scene: 4 becomes active, 3 is kept
    // as the target and 1 as the scene left behind.
    scenes.LoadScene(SceneID::GameResult, nullptr, true);
    EXPECT_EQ(scenes.CurrentSceneSave, 4) << "through the loading scene";
    EXPECT_EQ(scenes.NewTargetScene, 3);
    EXPECT_EQ(scenes.LastScene(), 1);
}

TEST_F(SceneManagerTest, ABackgroundLoadWaitsForItsMinimumTime) {
    QFSceneManager& scenes = QFSceneManager::Instance();
    ASSERT_TRUE(scenes.LoadSceneAsync("empty-3", 0.5f));
    // The two looks, at 0.4 s and 0.6 s, lie on either side of the minimum of 0.5 s.
    Step(0.4);
    EXPECT_NE(SceneLoader::ActiveBuildIndex(), 3);
    Step(0.2);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 3);
    // An unknown name is turned down at once through the return value.
    EXPECT_FALSE(scenes.LoadSceneAsync("no such scene", 0));
}

TEST_F(SceneManagerTest, TheOverlayCyclesItsDotsAndTurnsItsSpinner) {
    UILoadingScreen& overlay = UILoadingScreen::Instance();
    overlay.OnLoadingScreen(false);
    std::vector<std::string> texts{overlay.ShownText()};
    // Each step lasts long enough for one change of text. After three dots it starts again without
    // any, so the sixth reading equals the second.
    for (int step = 0; step < 5; ++step) {
        Step(0.3);
        texts.push_back(overlay.ShownText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                               "Loading."}));
    // Five steps of 0.3 s make 1.5 s, hence -150. One frame turns the spinner by about 1.7
    // degrees, so the tolerance absorbs a frame of rounding.
    EXPECT_NEAR(overlay.SpinnerAngle(), -150.0f, 3.0f) << "-100 degrees a second";
}

TEST_F(SceneManagerTest, TheOverlayGivesUpAsAFailureAfterItsTimeLimit) {
    struct Case {
        bool keep;
        double limit;
    };
    for (const Case c : {Case{false, UILoadingScreen::MAX_TIME_LOADING}, Case{true, UILoadingScreen::MAX_TIME_KEEP_LOADING}}) {
        UILoadingScreen& overlay = UILoadingScreen::Instance();
        int failed = 0;
        overlay.OnLoadingScreen(nullptr, [&] { ++failed; }, false);
        // KeepLoading is set after the overlay is raised and decides which of the two limits
        // applies. The waits end 0.1 s before that limit and 0.1 s after it.
        overlay.KeepLoading = c.keep;
        Step(c.limit - 0.1);
        EXPECT_TRUE(overlay.IsLoading()) << c.limit;
        Step(0.2);
        EXPECT_FALSE(overlay.IsLoading()) << c.limit;
        EXPECT_EQ(failed, 1) << c.limit;
    }
}

TEST_F(SceneManagerTest, TheOverlayWithACancelButtonWaitsAndCancelFails) {
    UILoadingScreen& overlay = UILoadingScreen::Instance();
    int succeeded = 0, failed = 0;
    overlay.OnLoadingScreen([&] { ++succeeded; }, [&] { ++failed; }, true);
    Step(40);
    EXPECT_TRUE(overlay.IsLoading());
    EXPECT_TRUE(overlay.IsCancelShown());
    overlay.OnButtonCancle();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    // The same overlay can be raised again after a cancel; this time code ends it as a success,
    // which runs the other action.
    overlay.OnLoadingScreen([&] { ++succeeded; }, [&] { ++failed; }, false);
    overlay.OffLoadingScreen(true, true);
    EXPECT_EQ(succeeded, 1);
}

TEST_F(SceneManagerTest, ASceneChangeClosesAnOverlayNotKeptAcrossIt) {
    UILoadingScreen& overlay = UILoadingScreen::Instance();
    int actions = 0;
    // Both actions raise the same counter, so 0 proves that neither ran.
    overlay.OnLoadingScreen([&] { ++actions; }, [&] { ++actions; }, false);
    SceneLoader::LoadScene(1);
    EXPECT_FALSE(overlay.IsLoading());
    EXPECT_EQ(actions, 0) << "closed without running an action";
    // The single argument marks the overlay as kept across scene changes.
    overlay.OnLoadingScreen(true);
    SceneLoader::LoadScene(2);
    EXPECT_TRUE(overlay.IsLoading());
}
