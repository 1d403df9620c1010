/*
 * Taps are fed in as raw touch or mouse input, frames are stepped by hand, and two counters show
 * which button's handler ran. `SetUp` builds the popup in the active scene, and its handlers add
 * to `closed` for the close button and `outside` for the background. A press and its release go
 * into separate frames, because a click is settled by comparing where the two landed. The tests
 * then vary what lies under the finger, where it lifts, whether a group blocks raycasts, and how
 * many event systems exist.
 */
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace Quillfen::Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A popup: a full-screen background button, a 400 x 400 panel in the middle, a close button in
// the panel's top-right corner. Screen and canvas are both 1000 x 1000.
class EventSystemTest : public ::testing::Test {
protected:
    // The background is made before the panel, so the panel lies over it, and the tap tests rely
    // on that order.
    void SetUp() override {
        Screen::SetSize(1000, 1000);
        Scene& scene = *SceneLoader::ActiveScene();
        scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
        canvas = scene.CreateNode("Canvas")->AddComponent<Canvas>();
        background = Widget("background", &canvas->GetNode(), {0, 0}, {1, 1}, {0, 0});
        background->GetNode().AddComponent<Button>()->AddListener([this] { ++outside; });
        panel = Widget("panel", &canvas->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
        RectTransform* close = Widget("close", &panel->GetNode(), {1, 1}, {1, 1}, {100, 100});
        // With the pivot at its own top-right corner and no offset from the anchor, the close
        // button covers 600 to 700 on both axes, inside the panel's 300 to 700.
        close->SetPivot({1, 1});
        close->SetAnchoredPosition({0, 0});
        closeButton = close->GetNode().AddComponent<Button>();
        closeButton->AddListener([this] { ++closed; });
    }
    RectTransform* Widget(const char* name, Node* parent, Vector2 min, Vector2 max, Vector2 size) {
        Node* n = SceneLoader::ActiveScene()->CreateNode(name, parent);
        auto* rect = n->AddComponent<RectTransform>();
        rect->SetAnchors(min, max);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition({0, 0});
        n->AddComponent<Image>();
        return rect;
    }
    // `down` and `up` may differ, which lets a test press on one widget and release on another.
    void Tap(Vector2 down, Vector2 up) {
        InputFeeder::TouchBegan(0, down);
        Runtime::Step(kFrame);
        InputFeeder::TouchEnded(0, up);
        Runtime::Step(kFrame);
    }

    Canvas* canvas = nullptr;
    RectTransform* background = nullptr;
    RectTransform* panel = nullptr;
    Button* closeButton = nullptr;
    int outside = 0, closed = 0;
};

TEST_F(EventSystemTest, TheTopmostTargetUnderTheFingerDecides) {
    EXPECT_EQ(EventSystem::ButtonAt({650, 650}), closeButton);
    Tap({650, 650}, {660, 640});  // on the close button
    EXPECT_EQ(closed, 1);
    // The panel has an Image but no Button, so this tap must reach neither handler instead of
    // falling through to the background.
    Tap({500, 500}, {500, 500});  // on the panel: it covers the background
    Tap({100, 100}, {100, 100});  // outside the panel
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(outside, 1);
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOnTheSameButton) {
    // The two taps mirror each other: neither the button pressed nor the button released on is
    // enough alone.
    Tap({650, 650}, {100, 100});
    Tap({100, 100}, {650, 650});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(EventSystemTest, GroupsThatLetRaycastsThroughAndTheMouseAsATouch) {
    panel->GetNode().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // The point is over the close button, yet the background gets the click: the panel's group
    // takes its child out of the raycast along with the panel.
    Tap({650, 650}, {650, 650});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(outside, 1);  // through the panel to the background

    // With simulated touches off, a mouse click must still reach the button. `closed` was 0 up to
    // here, so the 1 below comes from the mouse.
    Input::SetMouseSimulatesTouch(false);
    panel->GetNode().GetComponent<CanvasGroup>()->blocksRaycasts = true;
    InputFeeder::MouseDown(0, {650, 650});
    Runtime::Step(kFrame);
    InputFeeder::MouseUp(0, {650, 650});
    Runtime::Step(kFrame);
    EXPECT_EQ(closed, 1);
}

}  // namespace

TEST_F(EventSystemTest, ASecondEventSystemDoesNotClickAgain) {
    auto* second = SceneLoader::ActiveScene()->CreateNode("PopupEvents")->AddComponent<EventSystem>();
    Tap({650, 650}, {650, 650});
    // Both systems are enabled during this one tap; a count of 2 would mean that each had clicked.
    EXPECT_EQ(closed, 1);
    // With the first one gone, the second takes over.
    EventSystem::Current()->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), second);
    Tap({650, 650}, {650, 650});
    EXPECT_EQ(closed, 2);
}
