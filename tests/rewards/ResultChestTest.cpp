// The result screen opens the chest popup when three keys wait, and not with two.
#include <gtest/gtest.h>

#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/MainGameController.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/ResultSceneBuilder.h"
#include "support/LevelFixture.h"
#include "ui/UIPopUpChest.h"
#include "ui/UIPopUpManager.h"

using namespace Quillfen;
using namespace Quillfen::Corvala;
using Quillfen::Platform::SceneLoader;

namespace {

class ResultChestTest : public QuillfenTest::SceneFixture, public ::testing::WithParamInterface<int> {
protected:
    // The test takes the front of the song list, which is undefined on an empty list; a failure
    // here keeps the test body from running.
    void SetUp() override {
        SceneFixture::SetUp();
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        ASSERT_FALSE(GameManager::Instance().ListSong.GetAllSong().empty());
    }
};

TEST_P(ResultChestTest, TheChestOpensOnArrivalFromThreeKeys) {
    const int keys = GetParam();
    // The keys and the results below are set before the scene loads, so they are in place when its
    // builder runs.
    ProfileManager::Instance().KeyCollected(keys);
    GameManager::Instance().CurrentSong = GameManager::Instance().ListSong.GetAllSong().front();
    MainGameController::Score = 900;
    MainGameController::Star = 2;
    MainGameController::CoinCollected = 3;
    MainGameController::NoteConsumed = 30;
    MainGameController::SongNoteCount = 40;
    const int result = static_cast<int>(SceneID::GameResult);
    // The builder is registered under the same id that LoadScene is then given.
    SceneLoader::RegisterBuilder(result, "GameResult", ResultSceneBuilder::Build);
    SceneLoader::LoadScene(result);
    // Sixty steps of 1/60 make one second of game time for the screen to arrive and open its
    // popup.
    for (int i = 0; i < 60; ++i) Platform::Runtime::Step(1.0f / 60);

    ASSERT_NE(UIPopUpManager::Instance(), nullptr);
    // The cast gives null both when nothing shows and when another popup is on top.
    auto* chest = dynamic_cast<UIPopUpChest*>(UIPopUpManager::Instance()->NewestShowingPopUp());
    EXPECT_EQ(chest != nullptr, keys >= 3) << keys;
    if (chest != nullptr) {
        EXPECT_EQ(chest->GetNode().GetName(), "UI_PopUp_Chest");
        EXPECT_TRUE(UIPopUpManager::Instance()->IsBlackBackgroundShowing());
    }
}

// 2 and 3 sit on either side of the threshold.
INSTANTIATE_TEST_SUITE_P(Keys, ResultChestTest, ::testing::Values(0, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Keys";
                         });

}  // namespace
