// A scrolling list: drags and the wheel move it within its ends, and a drag clicks nothing.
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
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

using namespace Quillfen::Platform;
using Place = UiFactory::Place;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 1000 x 1000 screen and canvas; a list window of 400 units in the middle over content 1000
// units tall, with a button in the content's first 100 units.
class ScrollRectTest : public ::testing::Test {
protected:
    // In screen terms the window covers y 300 to 700, and the button's row takes the top of it,
    // 600 to 700. The content can scroll by 1000 - 400 = 600 units.
    void SetUp() override {
        Screen::SetSize(1000, 1000);
        Scene& scene = *SceneLoader::ActiveScene();
        scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Node* window = UiFactory::CreateBox(scene, "List", canvas, Place::Centre({0, 0}, {600, 400}));
        window->AddComponent<Image>();
        window->AddComponent<RectMask>();
        list = window->AddComponent<ScrollRect>();
        list->content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, 1000));
        Node* row = UiFactory::CreateBox(scene, "Row", &list->content->GetNode(), Place::TopBand(0, 100));
        row->AddComponent<Image>();
        UiFactory::AddButton(*row, "OnButtonPlay", [this] { ++clicks; });
        Step(1);
    }
    // The button's handler holds this fixture, so the scene is shut down before the fixture goes
    // away.
    void TearDown() override { SceneLoader::Shutdown(); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) Runtime::Step(kFrame);
    }

    ScrollRect* list = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ScrollRectTest, ATapOnARowClicksIt) {
    InputFeeder::TouchBegan(1, {500, 660});
    Step(1);
    InputFeeder::TouchEnded(1, {500, 660});
    Step(2);
    EXPECT_EQ(clicks, 1);
    // A touch that stays where it landed must not move the list.
    EXPECT_EQ(list->GetScroll(), 0);
}

TEST_F(ScrollRectTest, ADragScrollsAndClicksNothing) {
    // The press lands on the same spot as in the tap test, so only the movement after it can make
    // the difference.
    InputFeeder::TouchBegan(1, {500, 660});
    Step(1);
    for (int y = 680; y <= 860; y += 20) {
        InputFeeder::TouchMoved(1, {500, static_cast<float>(y)});
        Step(1);
    }
    // The row has moved up with the finger to about 800 to 900, so the release is over the row's
    // own rectangle again, though outside the window.
    InputFeeder::TouchEnded(1, {500, 860});
    Step(2);
    EXPECT_EQ(clicks, 0);
    // Ten moves of 20 units make 200; the bound leaves one unit of slack.
    EXPECT_GE(list->GetScroll(), 199.0f) << "the content follows the finger up";
    Step(120);
    EXPECT_LE(list->GetScroll(), list->MaxScroll()) << "gliding stops at the end";
}

TEST_F(ScrollRectTest, TheWheelScrollsWithinTheEnds) {
    InputFeeder::MouseWheel(-1, {500, 500});
    Step(1);
    EXPECT_FLOAT_EQ(list->GetScroll(), ScrollRect::WheelStep);
    // The large turns push far past each end in a single frame, and the list must stop exactly at
    // 600 and then at 0.
    InputFeeder::MouseWheel(-20, {500, 500});
    Step(1);
    EXPECT_FLOAT_EQ(list->GetScroll(), 600.0f) << "1000 of content in a window of 400";
    InputFeeder::MouseWheel(50, {500, 500});
    Step(1);
    EXPECT_FLOAT_EQ(list->GetScroll(), 0.0f);
    // At 0 a turn of -1 would scroll down if the list took it, so staying at 0 shows the pointer's
    // place counts.
    InputFeeder::MouseWheel(-1, {50, 50});
    Step(1);
    EXPECT_FLOAT_EQ(list->GetScroll(), 0.0f) << "a wheel outside the list leaves it";
}
