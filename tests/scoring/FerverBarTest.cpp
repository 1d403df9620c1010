#include <gtest/gtest.h>

#include "chart/GameLayerConfig.h"
#include "level/LevelHarness.h"
#include "scoring/FerverTimeInUi.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {
class FerverBarTest : public LevelHarness {
protected:
    FerverTimeInUi* Bar() {
        Open(EvenNotes(4, 10.0f, 1.0f));
        return parts.ferverTimeInUi;
    }
};
}  // namespace

TEST_F(FerverBarTest, TheFillFollowsTheShownFillNotTheRatio) {
    FerverTimeInUi* bar = Bar();
    const float k = GameLayerConfig::SlideFirstFerverTime;
    // From empty, one step with ratio 0.5 gives k + 0.5 (1 - k); repeating settles near
    // (k + 0.5 (1 - k)) / (1 + k).
    bar->SetTimeToFerverTime(0, 1);
    const float start = bar->Fill();
    bar->SetTimeToFerverTime(0.5f, 1);
    EXPECT_NEAR(bar->Fill(), k * (1 - start) + 0.5f * (1 - k), 1e-6f);
    for (int i = 0; i < 50; ++i) bar->SetTimeToFerverTime(0.5f, 1);
    EXPECT_NEAR(bar->Fill(), (k + 0.5f * (1 - k)) / (1 + k), 1e-4f);
    // A ratio above 1 leaves the bar as it was.
    const float before = bar->Fill();
    bar->SetTimeToFerverTime(2, 1);
    EXPECT_FLOAT_EQ(bar->Fill(), before);
    EXPECT_FLOAT_EQ(bar->RealPercent(), 2);
}

TEST_F(FerverBarTest, StepsCountUpTowardThePointsAndDrainInFever) {
    FerverTimeInUi* bar = Bar();
    bar->AddPointToFerverBar(10);
    bar->BarStep(0.1f);
    EXPECT_FLOAT_EQ(bar->CountUpFerverTime(), 2);
    EXPECT_EQ(bar->FerverState, MainGameState::SliderFerverState::IsUp);
    bar->TurnOnFerverTimeBar();
    EXPECT_FLOAT_EQ(bar->TotalFerverTime(), 8.8f);
    EXPECT_FLOAT_EQ(bar->NormalFrameAlpha(), 0);
    // Both values at 0 after fever starts: the shown count still rises by one step.
    bar->BarStep(0.1f);
    EXPECT_FLOAT_EQ(bar->CountUpFerverTime(), 2);
    EXPECT_FLOAT_EQ(bar->CountDouwnFerverTime(), 9.9f);
    for (int i = 0; i < 100; ++i) bar->BarStep(0.1f);
    EXPECT_LT(bar->CountDouwnFerverTime(), 0);
    EXPECT_FLOAT_EQ(bar->NormalFrameAlpha(), 1) << "the normal look is back";
}
