/*
 * Checks how finger movement becomes player movement, and how touches change the play state. The
 * fixture opens a real level and works at two depths: some tests call MovePlayerByCursor directly
 * to check exact distances, while others feed touches through the input system and step frames.
 * Both need the last cursor position as an anchor, since movement comes from the change in finger
 * position and not from where the finger is.
 */
#include "chart/TovikConfig.h"
#include "level/LevelHarness.h"
#include "level/MainGameState.h"
#include "level/PlayerController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/InputFeeder.h"
#include "scoring/UIGameplay.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;
using State = MainGameState::GameState;

namespace {

class PlayerControllerTest : public LevelHarness {
protected:
    void SetUp() override {
        // Must come before Open: it stores the preference that keeps the tutorial off when the
        // level starts.
        LevelHarness::SetUp();
        Open(EvenNotes(10, 2.0f, 1.0f));
        player = parts.playerController;
    }
    float X() const { return parts.player->GetPosition().x; }
    void PlaceAt(float x) { parts.player->SetPosition({x, 0, 0}); }
    // Screen point of a finger at world x (at the control's depth in front of the camera).
    static Quillfen::Platform::Vector2 Screen(float x) {
        auto* camera = Quillfen::Platform::Camera::Main();
        const auto centre = camera->ScreenToWorldPoint({400, 300, 3});
        // Shifts the unprojected centre by x and projects it back, so x counts world units from
        // that centre point whatever the camera's scale.
        const auto p = camera->WorldToScreenPoint(centre + Quillfen::Platform::Vector3{x, 0, 0});
        return {p.x, p.y};
    }
    void Down(float x) {
        Quillfen::Platform::InputFeeder::TouchBegan(0, Screen(x));
        Step();
    }
    void Drag(float x) {
        Quillfen::Platform::InputFeeder::TouchMoved(0, Screen(x));
        Step();
    }
    void Lift() {
        Quillfen::Platform::InputFeeder::TouchEnded(0, {});
        Step();
    }
    PlayerController* player = nullptr;
};

}  // namespace

TEST_F(PlayerControllerTest, TheSpeedFactorStartsHighAndSettlesToTheBase) {
    // The finger moves 0.1 per call, so these are factors of 6.0, 5.5, 5.0 and 4.5, then 4.1,
    // where the fall stops instead of going on to 4.0.
    const float expected[] = {0.6f, 0.55f, 0.5f, 0.45f, 0.41f, 0.41f};
    float finger = 0;
    player->m_lastPosCursor = 0;
    for (float move : expected) {
        const float before = X();
        finger -= 0.1f;
        player->MovePlayerByCursor(finger);
        EXPECT_NEAR(before - X(), move, 1e-4f);
    }
    // A turn restores the full factor at once.
    const float before = X();
    player->MovePlayerByCursor(finger + 0.1f);
    EXPECT_NEAR(X() - before, 0.6f, 1e-4f);
}

struct LimitCase {
    float start;
    float fingerStep;  // finger moves this much to the right
    float expected;
};

class PlayerLimitTest : public PlayerControllerTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PlayerLimitTest, AStepPastTheLimitTriesAQuarterStep) {
    // Without acceleration the factor stays at its base of 4.1, so one finger step gives one
    // predictable distance.
    player->m_isUseAccerationSpeed = false;
    PlaceAt(GetParam().start);
    player->m_lastPosCursor = 0;
    player->MovePlayerByCursor(GetParam().fingerStep);
    EXPECT_NEAR(X(), GetParam().expected, 1e-4f);
}

// A 0.2 step is worth 0.82. From 0 it fits whole. From 3.0 it would reach 3.82, so a quarter,
// 0.205, is taken instead. From 3.2 even the quarter would reach 3.405, so the player stays put.
// The last case mirrors the limit on the left.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerLimitTest,
                         ::testing::Values(LimitCase{3.0f, 0.2f, 3.205f}, LimitCase{0.0f, 0.2f, 0.82f},
                                           LimitCase{3.2f, 0.2f, 3.2f}, LimitCase{-3.0f, -0.2f, -3.205f}));

TEST_F(PlayerControllerTest, TheFirstTouchStartsPlayAndALiftOnlyEndsTheDrag) {
    Down(0);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
    EXPECT_TRUE(player->m_setted);
    Drag(0.5f);
    const float moved = X();
    EXPECT_GT(moved, 0);
    Lift();
    EXPECT_FALSE(player->m_setted);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
    // The next touch anchors where it lands: no jump.
    Down(-2.0f);
    EXPECT_NEAR(X(), moved, 1e-4f);
}

TEST_F(PlayerControllerTest, LiftingTheFingerInTheTutorialHaltsUntilTheNextTap) {
    // Set by hand after the level has opened, since the fixture marks the first level as already
    // played.
    TovikConfig::IsTutorialForTheFirstTime = true;
    Down(0);
    ASSERT_EQ(MainGameState::MainGamePlayState, State::Playing);
    Lift();
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_TRUE(parts.uiGameplay->m_canContinue);
    // Ten idle frames show that the halt does not end by itself.
    Step(10);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    Down(0);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
}
