/*
 * Checks the two extras of a level, the coins laid out after the last note and the keys carried by
 * boxes. The coin pattern, the profile's key count and the static note counter are inputs that a
 * test sets before Open, because the spawners' choices are checked right after it. The coin tests
 * then play to the end and read the records, the road time or the combo on the way. The level
 * scene disappears when the level ends, so values reached through parts are copied out while it
 * still runs.
 */
#include <cmath>

#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/BoxSpawner.h"
#include "level/CoinSpawner.h"
#include "level/KeySpawner.h"
#include "level/LevelHarness.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "level/PlayerTriger.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {

class CoinAndKeyTest : public LevelHarness {
protected:
    // Call this before Open, since the spawner's pattern is already settled when Open returns.
    static void Pattern(int sort) {
        Quillfen::GameManager::Instance().RemoteConfigData().CoinSortType = sort;
    }
    // Looks for the key node among the box's children, independently of the box's own HasKey flag.
    bool HasKey(const Box* box) const {
        for (auto* child : box->GetNode().GetChildren())
            if (child->GetName() == TovikConfig::KeyName) return true;
        return false;
    }
};

}  // namespace

TEST_F(CoinAndKeyTest, APatternOutsideTheKnownOnesIsTheSCurve) {
    // 7 and -1 lie outside the known patterns and fall back to the S curve, which is also what 0
    // selects.
    for (int sort : {7, -1, 0}) {
        Pattern(sort);
        Open(EvenNotes(3, 1.0f, 1.0f));
        EXPECT_EQ(parts.coinSpawner->m_coinSortType, CoinSpawner::TypeSort::TypeS) << sort;
    }
}

TEST_F(CoinAndKeyTest, TheSCurveSwingsRightThenLeftAndComesBack) {
    Pattern(0);
    Open(EvenNotes(3, 1.0f, 1.0f));
    const auto& x = parts.coinSpawner->ListCoinXPos;
    ASSERT_EQ(x.size(), 20u);
    const float expected[] = {0, 1.338f, 2.231f, 2.729f, 2.887f};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(x[i], expected[i], 1e-3f) << i;
    // Index 15 is as far from the end as index 4 is from the start, so the left peak has the same
    // size as the right one.
    EXPECT_NEAR(x[15], -2.887f, 1e-3f);
    EXPECT_NEAR(x[19], 0, 1e-5f);
    EXPECT_FLOAT_EQ(CoinSpawner::timeGetCoin, 15);
}

TEST_F(CoinAndKeyTest, TheDefaultRectangleIsFiveRowsOfThreeAndTheLevelEndsSevenAndAHalfSecondsLater) {
    Autoplay();
    NoteList notes = EvenNotes(6, 1.0f, 1.0f);
    // The end time differs from the start time of 6.0, which shows that the level's end is counted
    // from 6.5.
    notes.back().EndTime = 6.5f;
    Open(notes);
    ASSERT_EQ(parts.coinSpawner->m_coinSortType, CoinSpawner::TypeSort::Rectangle);
    Tap();
    ASSERT_TRUE(StepUntil(
        [] { return BoxSpawnerController::MainGameFxState != MainGameState::GameFxState::None; }, 600));
    const auto& records = parts.coinSpawner->m_listNoteCoinData;
    const auto& x = parts.coinSpawner->ListCoinXPos;
    ASSERT_EQ(records.size(), 15u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Rows are half a second apart and the three lanes are at -2.5, 0 and 2.5. Coin 7 is in
        // row 2, middle lane: time 6 + 2 + 1 = 9 and x 0.
        EXPECT_FLOAT_EQ(records[i].StartTime, 6.0f + 2.0f + 0.5f * static_cast<float>(i / 3)) << i;
        EXPECT_FLOAT_EQ(x[i], -2.5f + 2.5f * static_cast<float>(i % 3)) << i;
    }
    // The level scene goes with the frame that ends it: read the road time of the frame before.
    float before = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Tested first, so the controller is not read once its scene is gone.
            if (MainGameState::MainGamePlayState == MainGameState::GameState::GameEnded) return true;
            before = parts.spawnerController->m_timeCurrentRoad;
            return false;
        },
        60 * 20));
    // Together the two checks pin the end to the one frame in which road time passes 14.
    EXPECT_LE(before, 6.5f + 7.5f);
    EXPECT_GT(before + Frame, 6.5f + 7.5f);
}

TEST_F(CoinAndKeyTest, ACoinCountsOnceAndLeavesTheComboAlone) {
    Open({Note(1, 1.0f), Note(1, 2.0f)});
    parts.player->SetPosition({0, parts.player->GetPosition().y, 0});
    Tap();
    // The boxes have passed before the first coin row comes near.
    ASSERT_TRUE(StepUntil([&] { return parts.spawnerController->m_timeCurrentRoad > 3.0f; }, 60 * 5));
    // Set by hand after both boxes are gone, so a later change could only come from the coins.
    parts.playerTriger->m_comboCounting = 3;
    // The gun in the middle lane meets the middle coin of each of the five rows.
    int combo = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (MainGameState::MainGamePlayState == MainGameState::GameState::GameEnded) return true;
            combo = parts.playerTriger->m_comboCounting;
            return false;
        },
        60 * 20));
    // The middle lane holds 5 of the 15 coins; the ones at -2.5 and 2.5 stay out of the gun's
    // reach.
    EXPECT_EQ(MainGameController::CoinCollected, 5);
    EXPECT_EQ(combo, 3);
}

TEST_F(CoinAndKeyTest, AKeyRidesOnTheFirstBoxAfterMoreThanTheAllowedNotes) {
    MainGameController::CountNoteConsumedKey = 100;
    Open(EvenNotes(4, 0.5f, 0.5f));
    const auto& boxes = parts.spawner->ListBoxSpawned();
    ASSERT_GE(boxes.size(), 3u);
    std::vector<bool> keys;
    // A box counts as carrying a key if its flag is set and the key node hangs on it; one without
    // the other gives false.
    for (Box* b : boxes)
        if (b->GetNode().GetLayer() != 11) keys.push_back(b->HasKey && HasKey(b));
    // With the counter starting at 100, the first box goes without, the second takes the key and
    // the later ones get no second key. The comparison also fixes the number of boxes at four.
    EXPECT_EQ(keys, (std::vector<bool>{false, true, false, false}));
}

TEST_F(CoinAndKeyTest, APlayerHoldingThreeKeysGetsNone) {
    Quillfen::ProfileManager::Instance().KeyCollected(3);
    // The counter is far above the 100 that was enough for a key in the previous test, so the
    // three held keys must be what prevents one.
    MainGameController::CountNoteConsumedKey = 500;
    Open(EvenNotes(4, 0.5f, 0.5f));
    for (Box* b : parts.spawner->ListBoxSpawned()) EXPECT_FALSE(b->HasKey);
    EXPECT_FALSE(parts.keySpawner->m_canDropKey);
}

TEST_F(CoinAndKeyTest, ACollectedKeyCountsAtOnceTowardTheLimit) {
    Quillfen::ProfileManager::Instance().KeyCollected(2);
    Open(EvenNotes(4, 0.5f, 0.5f));
    ASSERT_TRUE(parts.keySpawner->m_canDropKey);
    // No frame runs between collecting and checking, so the third key has to reach the profile and
    // close the drop within this call.
    parts.keySpawner->CollectKey();
    EXPECT_EQ(Quillfen::ProfileManager::Instance().KeyCollected(), 3);
    EXPECT_FALSE(parts.keySpawner->m_canDropKey);
}
