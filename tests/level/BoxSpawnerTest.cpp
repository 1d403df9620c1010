/*
 * Opens small hand-written charts in a full level and checks when boxes and gates appear, where
 * they stand and how the road carries them to the player. A test passes notes to Open, which fills
 * parts with the controllers of that level, then starts play with StartPlay or Tap and advances it
 * frame by frame. Settings the level depends on, such as autoplay or the debug switches, are made
 * before Open. Counters like m_boxCouting and the play state are static, so they are read without
 * going through parts.
 */
#include <cmath>

#include "chart/GameLayerConfig.h"
#include "chart/JsonReader.h"
#include "chart/TovikConfig.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawner.h"
#include "level/LevelHarness.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "scoring/GunBarrelController.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {

class BoxSpawnerTest : public LevelHarness {};

// Props are in the same list as the boxes to shoot and differ from them by layer, so the layer
// decides what counts.
int MainBoxCount(const std::vector<Box*>& list) {
    int n = 0;
    for (Box* b : list) n += b->GetNode().GetLayer() != GameLayerConfig::Layer_Prop ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(BoxSpawnerTest, NotesWithinTheLifetimeAreOnTheRoadBeforeTheFirstTouch) {
    Open(EvenNotes(5, 0.5f, 0.8f));
    EXPECT_EQ(MainGameState::MainGamePlayState, MainGameState::GameState::ReadyStart);
    EXPECT_EQ(MainBoxCount(parts.spawner->ListBoxSpawned()), 5);
    EXPECT_EQ(BoxSpawner::m_boxCouting, 5);
}

TEST_F(BoxSpawnerTest, TheLastNoteOfALongChartIsNeverABox) {
    // The key counter is static and may hold notes from earlier tests, so the check below uses the
    // difference.
    const int before = MainGameController::CountNoteConsumedKey;
    Autoplay();
    Open(EvenNotes(100, 1.0f, 0.5f));
    Tap();
    ASSERT_TRUE(StepUntil([] { return BoxSpawner::m_boxCouting >= 99; }, 60 * 60));
    // Runs 300 more frames so that a hundredth box would have time to show up.
    Step(60 * 5);
    EXPECT_EQ(BoxSpawner::m_boxCouting, 99);
    EXPECT_EQ(MainGameController::CountNoteConsumedKey - before, 99);
}

struct LeadInCase {
    float firstNote;
    float delay;
};

class LeadInTest : public LevelHarness, public ::testing::WithParamInterface<LeadInCase> {};

TEST_P(LeadInTest, AnEarlyFirstNoteMovesTheRoadBackOneSecond) {
    Open({Note(1, GetParam().firstNote), Note(1, 6.0f)});
    EXPECT_FLOAT_EQ(parts.spawnerController->m_delayStartGame, GetParam().delay);
    // The road travels 21 units per second, so a delay of 1 puts it at z 21 and a delay of 0
    // leaves it at 0.
    EXPECT_FLOAT_EQ(parts.road->GetPosition().z, 21.0f * GetParam().delay);
    // The music waits for the lead-in and starts on the frame after it ran out.
    StartPlay();
    int frames = 0;
    // The limit of 120 frames ends the loop if the song does not start; the assertion after it
    // tells the two endings apart.
    for (; !parts.spawnerController->m_isSongPlayed && frames < 120; ++frames) Step();
    ASSERT_TRUE(parts.spawnerController->m_isSongPlayed);
    EXPECT_NEAR(static_cast<float>(frames) * Frame, GetParam().delay, 3 * Frame);
}

// The two cases close in on the threshold: 0.05 gets the lead-in, while 0.1 already starts without
// one.
INSTANTIATE_TEST_SUITE_P(FirstNotes, LeadInTest,
                         ::testing::Values(LeadInCase{0.05f, 1}, LeadInCase{0.1f, 0}));

TEST_F(BoxSpawnerTest, ABoxReachesThePlayerWhenRoadTimeIsItsNoteTime) {
    // The first note at 0.05 is there to trigger the one-second lead-in.
    Open({Note(1, 0.05f), Note(1, 3.0f), Note(1, 9.0f)});
    StartPlay();
    Box* box = nullptr;
    for (Box* b : parts.spawner->ListBoxSpawned())
        if (b->IndexNote == 1) box = b;
    ASSERT_NE(box, nullptr);
    // With the lead-in the note is due at road time 3 + 1.
    ASSERT_TRUE(StepUntil([&] { return parts.spawnerController->m_timeCurrentRoad >= 4.0f - 1e-4f; }, 600));
    // The wait ends on the first frame at or past road time 4, so the box may have overshot by up
    // to one frame of travel, which is 21 * Frame.
    EXPECT_NEAR(box->GetNode().GetPosition().z, parts.player->GetPosition().z, 21.0f * Frame + 1e-3f);
}

TEST_F(BoxSpawnerTest, AColourSwitchGateTakesAnotherColourThanTheGunAndSetsTheNextBoxes) {
    // The note with ID 5 becomes the gate and has index 1 in the chart, so note 0 is the one box
    // ahead of it.
    Open({Note(1, 0.5f), Note(5, 1.0f), Note(1, 2.0f), Note(1, 3.0f), Note(1, 8.0f)});
    const auto& gates = parts.spawner->ListGateSpawned();
    ASSERT_EQ(gates.size(), 1u);
    const int gunColour = parts.gun->m_currentColor;
    EXPECT_NE(gates[0]->ThisNoteColorType, gunColour);
    EXPECT_EQ(gates[0]->GetNode().GetLayer(), GameLayerConfig::Layer_Switch_Box);
    EXPECT_FLOAT_EQ(gates[0]->GetNode().GetPosition().x, 0.0f);
    for (Box* b : parts.spawner->ListBoxSpawned()) {
        if (b->GetNode().GetLayer() == GameLayerConfig::Layer_Prop) continue;
        // Box 0 is met before the gate and keeps the gun's colour; those behind it need the colour
        // the gun has after passing through.
        EXPECT_EQ(b->ThisNoteColorType, b->IndexNote < 1 ? gunColour : gates[0]->ThisNoteColorType)
            << b->IndexNote;
    }
}

TEST_F(BoxSpawnerTest, HiddenBoxesStillLetTheLevelRunToItsEnd) {
    Quillfen::QFGameConfig::Instance().IsDebugMode = true;
    Quillfen::QFGameConfig::Instance().DebugConfig.IsHideBox = true;
    Open({Note(1, 0.5f), Note(1, 1.0f), Note(1, 2.0f)});
    // With no box to hit or miss, the end has to come from the level's own progress, here within
    // 1200 frames.
    EXPECT_TRUE(parts.spawner->ListBoxSpawned().empty());
    StartPlay();
    EXPECT_TRUE(StepUntil(
        [] { return MainGameState::MainGamePlayState == MainGameState::GameState::GameEnded; }, 60 * 20));
}

TEST_F(BoxSpawnerTest, AHaltedLevelDoesNotMove) {
    Open(EvenNotes(20, 1.0f, 1.0f));
    StartPlay();
    Step(30);
    MainGameState::SetStateGameOver();
    // Both values are read after the halt, so the 120 frames that follow must leave them
    // unchanged.
    const float z = parts.road->GetPosition().z;
    const int spawned = BoxSpawner::m_boxCouting;
    Step(120);
    EXPECT_FLOAT_EQ(parts.road->GetPosition().z, z);
    EXPECT_EQ(BoxSpawner::m_boxCouting, spawned);
}
