/*
 * Checks the key slots and the star marks of a running level by opening it on the harness and
 * advancing it frame by frame. Keys go straight to the item effect and star progress straight to
 * the bar, so no note has to be played. The level must be open before its parts are used, and each
 * result is read after a fixed number of steps.
 */
#include <gtest/gtest.h>

#include "chart/TovikConfig.h"
#include "data/ProfileManager.h"
#include "level/LevelHarness.h"
#include "level/MainGameController.h"
#include "platform/engine/ObjectPool.h"
#include "platform/ui/Image.h"
#include "scenes/LevelHudDisplay.h"
#include "scoring/MainItemEffect.h"
#include "scoring/TimeAndStarUi.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {
class HudTest : public LevelHarness {
protected:
    Quillfen::Platform::Node* Key() {
        return Quillfen::Platform::ObjectPool::Instance().Spawn(TovikConfig::KeyName, {1, 0, 5});
    }
};
}  // namespace

// The steps bracket the flight: 60 after the restart are too few and 121 are enough. Two keys were
// sent off, yet the count ends at 1, because the restart replaces the first flight.
TEST_F(HudTest, AKeyLandsInItsSlotAfterItsFlightAndASecondOneRestartsIt) {
    Open(EvenNotes(3, 20.0f, 1.0f));
    MainItemEffect* items = parts.mainItemEffect;
    ASSERT_EQ(items->CountKey(), 0);
    auto* first = Key();
    items->KeyStartFly(*first);
    EXPECT_FALSE(first->ActiveSelf()) << "the key item leaves the road at once";
    Step(60);
    items->KeyStartFly(*Key());  // one second into the flight
    Step(60);
    EXPECT_EQ(items->CountKey(), 0) << "the restarted flight has not landed yet";
    Step(61);
    EXPECT_EQ(items->CountKey(), 1);
}

TEST_F(HudTest, AKeyWithEverySlotFullIsPutAwayWithoutAFlight) {
    // The keys go into the profile before the level opens, so it starts with all three slots
    // taken.
    Quillfen::ProfileManager::Instance().KeyCollected(3);
    Open(EvenNotes(3, 20.0f, 1.0f));
    auto* key = Key();
    parts.mainItemEffect->KeyStartFly(*key);
    EXPECT_FALSE(key->ActiveSelf());
    // 150 steps outlast the flight measured in the test above, so a key landing late would show
    // here as a fourth.
    Step(150);
    EXPECT_EQ(parts.mainItemEffect->CountKey(), 3);
}

TEST_F(HudTest, StarsAreEarnedAtTheirMarksOnePerStep) {
    Open(EvenNotes(3, 20.0f, 1.0f));  // not started: only this test drives the bar
    auto* progress = parts.timeAndStarUi;
    auto stepWith = [&](float ratio) {
        // Thirteen frames count as one step of the bar. A ratio of 1.2 sets 36 of 30, beyond the
        // end, and still earns a single star per round.
        for (int i = 0; i < 13; ++i) {
            progress->SetParameterGameProcess(ratio * 30, 30);
            Step();
        }
    };
    stepWith(0.3f);
    EXPECT_EQ(MainGameController::Star, 0);
    stepWith(1.2f);  // past every mark: still one star per step
    EXPECT_EQ(MainGameController::Star, 1);
    stepWith(1.2f);
    stepWith(1.2f);
    EXPECT_EQ(MainGameController::Star, 3);
    stepWith(1.2f);
    EXPECT_EQ(MainGameController::Star, 3);
    Step(60);
    int full = 0;
    for (const Quillfen::Platform::Image* s : parts.hud->EarnedStars())
        if (s->IsEnabled() && s->spriteName == MainItemEffect::FullStarSprite) ++full;
    EXPECT_EQ(full, 3);
}
