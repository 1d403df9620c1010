/*
 * Follows a level through freezing, continuing and failing, and checks the small rules for music,
 * hearts and frame times on their own. Events on the shared dispatcher drive the level: GamePause
 * freezes the road, SetStateContinue rewinds it while the state stays GameOver, and the next tap
 * starts play again. Game state, speed and note counts are static members, so the tests read and
 * set them without going through the level's parts.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "level/BoxSpawner.h"
#include "level/LevelHarness.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "online/TrackingManager.h"
#include "platform/engine/Resources.h"
#include "scoring/FPS.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "scoring/UIPopUpContinue.h"
#include "ui/UIPopUpManager.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;
using State = MainGameState::GameState;

// On a continue the music goes back one second, so 5 resumes at 4. At 0.4 there is no full second
// to go back: the song starts at 0 and waits the missing 0.6 for the road. Exactly 1 still counts
// as the delayed case, with a wait of 0. On a first play the position is kept as it is.
TEST(ResumeRuleTest, TheMusicGoesBackOneSecondOrWaitsForTheRoad) {
    struct Case {
        float p;
        bool firstPlay;
        bool hasDelay;
        float at;
        float wait;
    };
    for (const Case c :
         {Case{5, false, false, 4, 0}, Case{0.4f, false, true, 0, 0.6f}, Case{1, false, true, 0, 0},
          Case{0.4f, true, false, 0.4f, 0}, Case{5, true, false, 5, 0}}) {
        const UIGameplay::Resume r = UIGameplay::ResumeRule(c.p, c.firstPlay);
        EXPECT_EQ(r.hasDelay, c.hasDelay) << c.p;
        EXPECT_FLOAT_EQ(r.at, c.at) << c.p;
        // 1 - 0.4f is not exact in float, hence the tolerance.
        EXPECT_NEAR(r.wait, c.wait, 1e-6f) << c.p;
    }
}

namespace {
class PauseContinueTest : public LevelHarness {};
}  // namespace

TEST_F(PauseContinueTest, AContinueRewindsTheRoadGivesBackAHeartAndEmptiesTheFeverBar) {
    Autoplay();
    Open(EvenNotes(20, 1.0f, 1.0f));
    Tap();
    Step(60 * 3);
    parts.ferverTimeInUi->AddPointToFerverBar(40);
    auto* spawner = parts.spawnerController;
    // Taken before the freeze, since the continue is measured against these two values.
    const float roadTime = spawner->m_timeCurrentRoad;
    const float roadZ = parts.road->GetPosition().z;

    auto& bus = Quillfen::EventDispatcher::Instance();
    bus.PostEvent(std::string_view("GamePause"));
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_FLOAT_EQ(BoxSpawnerController::GamePlaySpeed, 0);
    Step(30);
    EXPECT_FLOAT_EQ(parts.road->GetPosition().z, roadZ);
    bus.PostEvent(std::string_view("GamePause"));  // already frozen: nothing changes
    // The speed was saved at the first freeze. Saving again at the second would store the frozen
    // road's speed of 0, and the continue would have nothing to go back to.
    EXPECT_FLOAT_EQ(parts.uiGameplay->m_roadSpeedOnPause, 21);

    bus.PostEvent(std::string_view("SetStateContinue"));
    // The restore alone does not start play. The road is already set back, but the state waits for
    // the tap.
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_FLOAT_EQ(spawner->m_timeCurrentRoad, roadTime - 1);
    // One second at the saved speed of 21 moves the road by 21, matching the second taken off the
    // road time above.
    EXPECT_FLOAT_EQ(parts.road->GetPosition().z, roadZ + 21);
    EXPECT_FLOAT_EQ(BoxSpawnerController::GamePlaySpeed, 1);
    EXPECT_EQ(parts.ferverTimeInUi->m_percentFerverBar, 0);
    EXPECT_TRUE(parts.uiGameplay->m_canContinue);

    Tap();
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
    // The tap uses up the restore, so the GameContinue posted next finds nothing to resume.
    EXPECT_FALSE(parts.uiGameplay->m_canContinue);
    bus.PostEvent(std::string_view("GameContinue"));  // no new restore: nothing
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
}

// AddHeart works from zero only: at 3 and at 1 it changes nothing, and at 0 it gives one heart.
// The count does not go below zero either, so a single AddHeart is enough after any number of
// losses.
TEST_F(PauseContinueTest, TheLastHeartComesBackOnlyWhenNoneIsLeft) {
    Open(EvenNotes(20, 10.0f, 1.0f));
    MainItemEffect* items = parts.mainItemEffect;
    items->SetUIGameplay(nullptr);  // the end panel would leave the level
    items->AddHeart();
    EXPECT_EQ(items->CountOfHeart(), 3);
    items->MinusHeart();
    items->MinusHeart();
    items->AddHeart();
    EXPECT_EQ(items->CountOfHeart(), 1);
    items->MinusHeart();
    EXPECT_EQ(items->CountOfHeart(), 0);
    items->MinusHeart();  // none left: only the glass
    EXPECT_EQ(items->CountOfHeart(), 0);
    items->AddHeart();
    EXPECT_EQ(items->CountOfHeart(), 1);
}

// 0.0333 seconds is 30.03 frames a second, shown as 30. A frame time of 0 must give 0 fps rather
// than the result of dividing by zero.
TEST(FpsTest, MillisecondsWithOneDecimalAndWholeFrames) {
    EXPECT_EQ(Quillfen::Corvala::FPS::Format(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(Quillfen::Corvala::FPS::Format(0.0333f), "33.3 ms (30 fps)");
    EXPECT_EQ(Quillfen::Corvala::FPS::Format(0), "0.0 ms (0 fps)");
}

TEST_F(PauseContinueTest, AContinueBringsBackTheBoxesHitJustBeforeAndDropsThoseFarBehind) {
    Autoplay();
    Open(EvenNotes(40, 1.0f, 0.4f));
    Tap();
    // Freeze a few frames after a hit, before the hit box leaves the road.
    ASSERT_TRUE(StepUntil([] { return MainGameController::NoteConsumed >= 10; }, 60 * 10));
    Step(3);
    // Held by reference, so the loop after the continue sees the list as the rewind left it.
    auto& list = parts.spawner->ListBoxSpawned();
    int hitOnRoad = 0;
    // Layer 8 is where a hit box sits until it is cleaned up. Without at least one such box the
    // checks below would pass without testing the restore.
    for (Box* b : list) hitOnRoad += b->GetNode().GetLayer() == 8 ? 1 : 0;
    ASSERT_GT(hitOnRoad, 0) << "boxes hit in the last fifth of a second wait for the clean-up";

    auto& bus = Quillfen::EventDispatcher::Instance();
    bus.PostEvent(std::string_view("GamePause"));
    bus.PostEvent(std::string_view("SetStateContinue"));
    // Read after the continue, because boxes are kept or dropped by where the player stands once
    // the road has been rewound.
    const float playerZ = parts.player->GetPosition().z;
    for (Box* b : list) {
        EXPECT_GE(b->GetNode().GetPosition().z, playerZ - 2) << b->IndexNote;
        EXPECT_NE(b->GetNode().GetLayer(), 8) << "hittable again";
        EXPECT_TRUE(b->IsColliderOn()) << b->IndexNote;
        EXPECT_TRUE(b->IsDisplayed()) << b->IndexNote;
    }
}

TEST_F(PauseContinueTest, AContinueResumesTheMusicOneSecondBackOnTheNextTap) {
    auto& sound = Quillfen::SoundManager::Instance();
    ASSERT_TRUE(
        sound.LoadMusicFile(Quillfen::Platform::Resources::Root() / "Music" / "neon_drive.ogg.bytes"));
    Autoplay();
    // The level gets the length of the loaded music, so the file has to be loaded before this
    // call.
    Open(EvenNotes(20, 1.0f, 1.0f), 0.1f, sound.SoundLength);
    Tap();
    // Five seconds in, the song has a full second to give back, so it resumes at once without the
    // delayed start. The 600 frames are a limit in case the music never gets there.
    ASSERT_TRUE(StepUntil([&] { return sound.GetCurrentSongTime() >= 5.0f; }, 60 * 10));
    auto& bus = Quillfen::EventDispatcher::Instance();
    bus.PostEvent(std::string_view("GamePause"));
    const float frozenAt = sound.GetCurrentSongTime();
    Step(30);
    EXPECT_FLOAT_EQ(sound.GetCurrentSongTime(), frozenAt) << "the music waits while frozen";
    bus.PostEvent(std::string_view("SetStateContinue"));
    Tap();
    ASSERT_EQ(MainGameState::MainGamePlayState, State::Playing);
    // Two frames of tolerance cover the song time that may pass around the tap.
    EXPECT_NEAR(sound.GetCurrentSongTime(), frozenAt - 1, 2 * Frame);
}

TEST_F(PauseContinueTest, TheEndPanelReportsTheShareOfTheSongPlayed) {
    struct Case {
        int consumed, notes;
        std::int64_t progress;
    };
    // 3 of 8 notes is 37.5 percent, reported as 37: the share is cut, not rounded. A song with no
    // notes reports 0 instead of dividing by zero.
    for (const Case c : {Case{3, 8, 37}, Case{0, 0, 0}}) {
        Open(EvenNotes(8, 10.0f, 1.0f));
        MainGameController::NoteConsumed = c.consumed;
        MainGameController::SongNoteCount = c.notes;
        parts.uiGameplay->OnShowPanelEndGame("empty_life");
        const auto& events = Quillfen::TrackingManager::Instance().LoggedEvents();
        // Searched from the end, because the log may still hold the song_fail of the round before.
        const auto fail =
            std::find_if(events.rbegin(), events.rend(), [](const auto& e) { return e.Name == "song_fail"; });
        ASSERT_NE(fail, events.rend());
        ASSERT_GE(fail->Parameters.size(), 6u);
        // Parameters four and five, counted from 0, carry the progress and the last note. The size
        // check above keeps this range inside the vector.
        const std::vector<Quillfen::TrackingManager::Parameter> progress(fail->Parameters.begin() + 4,
                                                                         fail->Parameters.begin() + 6);
        EXPECT_EQ(progress,
                  (std::vector<Quillfen::TrackingManager::Parameter>{
                      {"song_progress", c.progress}, {"song_last_note", c.consumed}}));
        // The popup is looked for one frame after the panel was asked for.
        Step();
        auto* popups = Quillfen::UIPopUpManager::Instance();
        ASSERT_NE(popups, nullptr);
        EXPECT_NE(dynamic_cast<UIPopUpContinue*>(popups->NewestShowingPopUp()), nullptr) << "the continue is offered";
        EXPECT_EQ(Quillfen::Platform::SceneLoader::ActiveBuildIndex(), 2);
    }
}
