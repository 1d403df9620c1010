// The daily reward and chest popups as drawn, in a 540 x 960 window (half the layer's units).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/GameWindow.h"
#include "data/ProfileManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/services/DeviceClock.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/PopUpTemplates.h"
#include "startup/QFSceneManager.h"
#include "ui/DailyRewardLadder.h"
#include "ui/UIPopUpChest.h"
#include "ui/UIPopUpDailyReward.h"
#include "ui/UIPopUpManager.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;
using RenderTest::Rgba;

namespace {

class RewardLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.window.offscreen = std::getenv("DISPLAY") == nullptr;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 40;
        ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
        Platform::Screen::SetSize(540, 960);
        PopUpTemplates::RegisterAll();
        QFSceneManager::Instance();
        ProfileManager::Instance().Initialize();
        manager = PopUpLayerBuilder::Build(*SceneLoader::ActiveScene());
        DeviceClock::SetFixedTime(*DeviceClock::ParseLocalTime("2026-06-10 09:00"));
    }
    void TearDown() override {
        DeviceClock::Reset();
        SceneLoader::Shutdown();
    }
    Picture Draw(const char* path, const std::string& name) {
        EXPECT_NE(manager->CreatePopUp(path, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true), nullptr);
        const std::string file = RenderTest::TempFile(name);
        game.RequestScreenshot(file, 0.6);
        const GameWindow::RunResult result = game.Run({});
        EXPECT_TRUE(result.screenshotTaken) << result.error;
        return Picture(file);
    }
    static bool Gold(Rgba p) { return p.r > 190 && p.g > 110 && p.b < 110; }
    static bool Pink(Rgba p) { return p.r > 180 && p.g < 150 && p.b > 90; }
    static bool Green(Rgba p) { return p.g > 150 && p.g > p.r + 40 && p.g > p.b + 40; }

    GameWindow game;
    GameWindow::Options options;
    UIPopUpManager* manager = nullptr;
};

TEST_F(RewardLookTest, TheDailyTilesShowCoinsTakenDaysAndAGlowAroundToday) {
    // Three days taken in a row, the last yesterday: today is the fourth.
    PreferenceStore::SetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY,
                               DailyRewardLadder::Record(*DeviceClock::ParseLocalTime("2026-06-09 20:00"), 2));
    const Picture picture = Draw(UIPopUpDailyReward::kResourcePath, "popup-daily-reward.png");
    ASSERT_TRUE(picture.Loaded());
    // Tiles' centres: the first row at y 356 (x 102, 214, 326, 438), the second at y 493.
    // Taken: the green badge (sampled above its tick).
    EXPECT_TRUE(Green(picture.At(102, 337))) << "day 1 taken";
    EXPECT_TRUE(Green(picture.At(326, 337))) << "day 3 taken";
    EXPECT_TRUE(Gold(picture.At(438, 354))) << "day 4's coin";
    EXPECT_TRUE(Gold(picture.At(214, 491))) << "day 6's coin";
    // Today's glow sits just outside its tile (left edge at x 388); a locked tile has none.
    EXPECT_TRUE(Pink(picture.At(385, 356))) << "today's glow";
    EXPECT_FALSE(Pink(picture.At(161, 491))) << "no glow on a locked day";
}

TEST_F(RewardLookTest, TheChestsGlowAndTheHeldKeysAreGold) {
    ProfileManager::Instance().KeyCollected(2);
    const Picture picture = Draw(UIPopUpChest::kResourcePath, "popup-chest.png");
    ASSERT_TRUE(picture.Loaded());
    // Key slots at y 290, x 208, 270, 332: two held, one empty.
    EXPECT_TRUE(Gold(picture.At(224, 290)));
    EXPECT_TRUE(Gold(picture.At(286, 290)));
    EXPECT_FALSE(Gold(picture.At(348, 290)));
    // A closed chest: wood in the middle, a warm glow beside it on the dark panel.
    const Rgba wood = picture.At(270, 450);
    EXPECT_TRUE(wood.r > wood.g && wood.g > wood.b && wood.r > 90) << wood.r << " " << wood.g << " " << wood.b;
    const Rgba glow = picture.At(206, 445), panel = picture.At(270, 640);
    EXPECT_GT(glow.r, panel.r + 40) << "the glow beside the middle chest";
    EXPECT_GT(glow.r, glow.b);
}

TEST_F(RewardLookTest, WithoutKeysATapShowsTheWarningOverTheKeysForAnAdOffer) {
    ProfileManager::Instance().KeyCollected(0);
    auto* popup = dynamic_cast<UIPopUpChest*>(
        manager->CreatePopUp(UIPopUpChest::kResourcePath, PopUpAppearType::None, 0.4f, {}, true, true));
    ASSERT_NE(popup, nullptr);
    std::int32_t coins = 0;
    EXPECT_FALSE(popup->OnUnlockChest(coins));
    popup->m_timeShowWarning = 600;  // held at full for the picture
    popup->m_timeCountWarning = 600;
    const std::string file = RenderTest::TempFile("popup-chest-no-key.png");
    game.RequestScreenshot(file, 0.3);
    ASSERT_TRUE(game.Run({}).screenshotTaken);
    const Picture picture(file);
    ASSERT_TRUE(picture.Loaded());
    // The warning's red pill at y 555, the pink keys-by-ad button below it (lower half, under the gloss), every key slot empty.
    const Rgba warning = picture.At(150, 555);
    EXPECT_TRUE(warning.r > 150 && warning.g < 80) << warning.r << " " << warning.g << " " << warning.b;
    EXPECT_TRUE(Pink(picture.At(150, 648)));
    EXPECT_FALSE(Gold(picture.At(224, 290)));
}

}  // namespace
