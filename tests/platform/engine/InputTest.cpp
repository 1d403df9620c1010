/*
 * Pushes raw events through InputFeeder, advances the engine with Runtime::Step and reads the
 * outcome back through Input, so the expectations describe what game code sees in a frame. Events
 * pushed between two steps are applied at the next one: moves of a finger merge, while a press and
 * release of the same finger, button or key are split over two frames so that neither is lost.
 * Input is static state, and the mouse can appear in it as a touch too, so touch counts depend on
 * SetMouseSimulatesTouch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Recorder.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

// Searches by finger id because a touch's index can shift as other touches come and go. A missing
// finger records a failure without stopping the test, and the Canceled returned then matches none
// of the phases expected here.
TouchPhase PhaseOf(int finger) {
    for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
        if (Input::GetTouch(i).fingerId == finger) return Input::GetTouch(i).phase;
    }
    ADD_FAILURE() << "no touch " << finger;
    return TouchPhase::Canceled;
}

TEST(InputTest, ADragGoesThroughBeganMovedStationaryAndEnded) {
    Input::SetMouseSimulatesTouch(false);
    InputFeeder::TouchBegan(3, {100, 200});
    Runtime::Step(kFrame);
    ASSERT_EQ(Input::GetTouchCount(), 1u);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // Two moves before one step collapse into one: the last position wins and the delta spans the
    // whole frame, (130, 190) - (100, 200) = (30, -10).
    InputFeeder::TouchMoved(3, {110, 200});
    InputFeeder::TouchMoved(3, {130, 190});
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 190}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -10}));

    // A frame without events makes the held touch Stationary and zeroes its delta instead of
    // repeating the last movement.
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));

    // The ended touch stays readable for the frame that reports it and is gone after the next
    // step.
    InputFeeder::TouchEnded(3, {130, 190});
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouchCount(), 0u);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: a default touch
}

TEST(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    InputFeeder::TouchBegan(0, {1, 1});
    InputFeeder::TouchEnded(0, {1, 1});
    InputFeeder::TouchBegan(1, {5, 5});  // waits behind the held-back end, keeping the order
    // Frame 1 shows finger 0 as Began only; frame 2 shows its end together with the begin of
    // finger 1; frame 3 leaves finger 1 alone, by then Stationary.
    Runtime::Step(kFrame);
    ASSERT_EQ(Input::GetTouchCount(), 1u);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    Runtime::Step(kFrame);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouchCount(), 1u);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Stationary);
}

TEST(InputTest, EventsForAFingerThatIsNotDownAreIgnoredAndResetForgetsEverything) {
    // A move or an end needs an earlier begin of the same finger; without one it creates no touch.
    InputFeeder::TouchMoved(7, {1, 1});
    InputFeeder::TouchEnded(7, {1, 1});
    Runtime::Step(kFrame);
    EXPECT_EQ(Input::GetTouchCount(), 0u);

    InputFeeder::MouseDown(0, {1, 1});
    Runtime::Step(kFrame);
    // This begin is still queued when Reset runs, so the step below shows that Reset drops waiting
    // events as well as the held button.
    InputFeeder::TouchBegan(2, {1, 1});
    Input::Reset();  // the window lost the focus: nothing stays pressed
    Runtime::Step(kFrame);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouchCount(), 0u);
}

TEST(InputTest, MouseButtonsAndTheMouseAsATouch) {
    InputFeeder::MouseDown(0, {10, 20});
    InputFeeder::MouseUp(0, {10, 20});
    // The release is held back a frame, so the button reads as down and held now and as up after
    // the next step. The simulated touch follows the same split.
    Runtime::Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::GetTouchCount(), 1u);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFinger);
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 20}));

    Runtime::Step(kFrame);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(PhaseOf(Input::kMouseFinger), TouchPhase::Ended);

    Input::SetMouseSimulatesTouch(false);
    // With simulation off, even button 0 adds no touch.
    InputFeeder::MouseDown(1, {3, 4});
    InputFeeder::MouseDown(0, {3, 4});
    InputFeeder::MouseDown(7, {3, 4});  // no such button
    Runtime::Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_EQ(Input::GetTouchCount(), 0u);
}

TEST(InputTest, AKeyPressedAndReleasedInOneFrameIsSeenDownThenUp) {
    InputFeeder::KeyDown(KeyCode::Escape);
    InputFeeder::KeyUp(KeyCode::Escape);
    Runtime::Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Runtime::Step(kFrame);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // The down and up flags each last one frame, so a third step clears the up flag.
    Runtime::Step(kFrame);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // A repeated down while held changes nothing; Reset lets go.
    InputFeeder::KeyDown(KeyCode::Return);
    Runtime::Step(kFrame);
    InputFeeder::KeyDown(KeyCode::Return);
    Runtime::Step(kFrame);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
    // Reset acts at once; no step is needed before the key reads as released.
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
}

// Reads input in Update, as the player's controller does.
class Reader : public Component {
public:
    std::vector<TouchPhase> seen;

protected:
    void Update() override {
        // The count is checked first because an index out of range yields a default touch, whose
        // phase would be logged as if it were real.
        if (Input::GetTouchCount() > 0) seen.push_back(Input::GetTouch(0).phase);
    }
};

TEST(InputTest, UpdateSeesWhatWasPushedBeforeTheFrame) {
    auto* reader = SceneLoader::ActiveScene()->CreateNode("player")->AddComponent<Reader>();
    InputFeeder::TouchBegan(0, {0, 0});
    // Input must be applied before Update within the same step; applied after it, the phases would
    // be logged a frame late and Ended would be missing.
    Runtime::Step(kFrame);
    InputFeeder::TouchMoved(0, {5, 0});
    Runtime::Step(kFrame);
    InputFeeder::TouchEnded(0, {5, 0});
    Runtime::Step(kFrame);
    EXPECT_EQ(reader->seen,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
}

}  // namespace
