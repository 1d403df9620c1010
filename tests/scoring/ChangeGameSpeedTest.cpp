/*
 * Checks how endless mode speeds a level up pass after pass and how the countdowns around a speed
 * change run. The Countdown test needs no level; the others open one through LevelHarness and read
 * the static game speed and note lifetime. WithStars has to come before Open, because three stored
 * stars for the current song are what turns the mode on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/LevelHarness.h"
#include "level/LevelStats.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/MainItemEffect.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;
using Countdown = ChangeGameSpeed::Countdown;

TEST(CountdownTest, FiresOnceOnTheStepAfterItsSecondsRanOut) {
    struct Case {
        bool armed;
        float seconds;
        int firesOnStep;  // 0: never within five steps
    };
    // With steps of 1/60 s, 0.02 s is down to about 0.003 after step 1 and below zero after step
    // 2, so step 3 fires. A countdown whose seconds are set without Arm stays silent, even at 0 or
    // below.
    for (const Case c : {Case{true, 0, 2}, Case{true, 0.02f, 3}, Case{false, 0, 0}, Case{false, -1, 0}}) {
        Countdown countdown;
        if (c.armed)
            countdown.Arm(c.seconds);
        else
            countdown.seconds = c.seconds;
        int fired = 0;
        int fires = 0;
        for (int step = 1; step <= 5; ++step) {
            if (countdown.Step(1.0f / 60)) {
                ++fires;
                if (fired == 0) fired = step;
            }
        }
        EXPECT_EQ(fired, c.firesOnStep) << c.seconds;
        EXPECT_EQ(fires, c.firesOnStep != 0 ? 1 : 0) << c.seconds;
    }
}

namespace {

class EndlessTest : public LevelHarness {
protected:
    void WithStars(int stars) {
        Quillfen::GameManager::Instance().CurrentSong.ID = 42;
        Quillfen::ProfileManager::Instance().SaveSongScore({42, 0, stars});
    }
};

}  // namespace

TEST_F(EndlessTest, ThreeStoredStarsMakeTheLevelEndless) {
    for (int stars : {2, 3}) {
        WithStars(stars);
        Open(EvenNotes(4, 1.0f, 1.0f));
        EXPECT_EQ(parts.changeGameSpeed->IsEndlessMode, stars > 2) << stars;
    }
}

TEST_F(EndlessTest, PassesRunFasterUpToTheLimit) {
    WithStars(3);
    Autoplay();
    std::vector<float> speeds;
    ChangeGameSpeed::ResetSong.push_back([&] { speeds.push_back(BoxSpawnerController::GamePlaySpeed); });
    Open(EvenNotes(8, 1.0f, 0.75f), 0.1f, 8.0f);
    Tap();
    ASSERT_TRUE(StepUntil([&] { return speeds.size() >= 5; }, 60 * 120));
    ChangeGameSpeed::ResetSong.clear();
    EXPECT_FLOAT_EQ(speeds[0], 1.1f);
    EXPECT_FLOAT_EQ(speeds[1], 1.2f);
    // The 1e-6 is a little wider than the four float steps EXPECT_FLOAT_EQ allows at 1.3, which
    // are about 5e-7.
    EXPECT_NEAR(speeds[2], 1.3f, 1e-6f);
    EXPECT_FLOAT_EQ(speeds[3], 1.4f);
    EXPECT_FLOAT_EQ(speeds[4], 1.4f);
    EXPECT_FLOAT_EQ(Quillfen::GameManager::Instance().RemoteConfigData().MusicStepSpeed, 0);
    EXPECT_FLOAT_EQ(TovikConfig::TimeLiveNote, 4.0f / 1.4f);
    EXPECT_EQ(LevelStats::misses, 0);
    // The announcement shows once, on the first pass change.
    EXPECT_EQ(parts.mainItemEffect->ComboShows(ChangeThemeConfig::TypeOfCombo::EndlessMode), 1);
}

TEST_F(EndlessTest, AContinueWhileAPassIsPendingPushesItBack) {
    Open(EvenNotes(4, 1.0f, 1.0f));
    ChangeGameSpeed* speed = parts.changeGameSpeed;
    BoxSpawnerController::GamePlaySpeed = 1.25f;
    speed->SetChangeSongSpeed(2.0f);
    speed->ChangeTimeStepOnChangeSongSpeed();
    // The pending 2 s grow by 1 / 1.25 = 0.8 s to 2.8 s; the faster the game runs, the shorter the
    // push.
    EXPECT_FLOAT_EQ(speed->SpeedChangeCountdown().seconds, 2.0f + 1 / 1.25f);
    EXPECT_FLOAT_EQ(speed->StopMusicCountdown().seconds, 0) << "a countdown at 0 is not lengthened";
}

TEST_F(EndlessTest, LeavingTheLevelRestoresTheNoteLifetime) {
    Open(EvenNotes(4, 1.0f, 1.0f));
    // A lifetime of about 3.08 s, as at speed 1.3, is set by hand so that no pass has to be played
    // first.
    TovikConfig::TimeLiveNote = 4.0f / 1.3f;
    parts.changeGameSpeed->GetNode().SetActive(false);
    EXPECT_FLOAT_EQ(TovikConfig::TimeLiveNote, 4.0f);
}
