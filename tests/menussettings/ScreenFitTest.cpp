/*
 * Checks that the menus fit the window at each stage of the scaling. The match value decides
 * whether width or height drives the canvas, the scale factor follows from that match, and
 * FitScale shrinks content that is still too large. The first tests feed plain numbers to these
 * functions, the next one resizes a live canvas, and the last opens real popups in four window
 * sizes and measures their buttons in screen pixels.
 */
#include <gtest/gtest.h>

#include "MenuPopUps.h"
#include "data/GameManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/CanvasAutoScaler.h"
#include "ui/GMManager.h"
#include "ui/UIExtensions.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpShop.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

// A screen shape and the match expected for it: 0 scales by width, 1 by height.
struct ShapeCase {
    float width, height, match;
};

class CanvasAutoScalerMatchTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CanvasAutoScalerMatchTest, TallScreensFitTheWidthAndWideOnesTheHeight) {
    EXPECT_EQ(CanvasAutoScaler::MatchFor(GetParam().width, GetParam().height), GetParam().match);
}

// The switch lies at a height of 1.6 times the width: 1000 by 1600 still fits the width, 1000 by
// 1599 already fits the height. A 1536 by 2048 screen is portrait but, at 1.33, counts as wide. A
// width of zero gives 0.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasAutoScalerMatchTest,
                         ::testing::Values(ShapeCase{1080, 1920, 0}, ShapeCase{540, 960, 0}, ShapeCase{1536, 2048, 1},
                                           ShapeCase{1000, 1600, 0}, ShapeCase{1000, 1599, 1},
                                           ShapeCase{1280, 720, 1}, ShapeCase{1920, 1080, 1}, ShapeCase{0, 100, 0}));

TEST(UIExtensionsTest, TheScaleFactorBlendsWidthAndHeightInLogScale) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0;
    // With match 0 only the width counts: 1440 / 1080 = 1.3333.
    EXPECT_NEAR(UIExtensions::GetScaleFactor(scaler, {1440, 2560}), 1.3333f, 1e-3f);
    scaler.matchWidthOrHeight = 1;
    // With match 1 only the height counts: 720 / 1920 = 0.375.
    EXPECT_NEAR(UIExtensions::GetScaleFactor(scaler, {1280, 720}), 0.375f, 1e-5f);
    // Halfway, the two ratios are averaged as logarithms, which is the square root of their
    // product. For 2160 by 960 they are 2 and 0.5, giving 1; a plain average would give 1.25.
    scaler.matchWidthOrHeight = 0.5f;
    // Twice too wide and half as tall cancel out.
    EXPECT_NEAR(UIExtensions::GetScaleFactor(scaler, {2160, 960}), 1.0f, 1e-5f);
    // It agrees with the factor the scaler itself applies.
    EXPECT_NEAR(UIExtensions::GetScaleFactor(scaler, {1280, 720}), scaler.ComputeScaleFactor({1280, 720}), 1e-5f);
    // A width of zero has no usable logarithm, so the factor falls back to 1.
    EXPECT_EQ(UIExtensions::GetScaleFactor(scaler, {0, 720}), 1.0f);
}

TEST(UIExtensionsTest, FitScaleShrinksOnlyWhatDoesNotFit) {
    EXPECT_EQ(UIExtensions::FitScale({900, 1300}, {1080, 1920}, 20), 1.0f);
    // The tighter side decides: the width would allow 1.2, the height only 0.889.
    EXPECT_NEAR(UIExtensions::FitScale({900, 1800}, {1080, 1600}, 0), 1600.0f / 1800.0f, 1e-5f);
    // An empty size would mean dividing by zero; it counts as fitting.
    EXPECT_EQ(UIExtensions::FitScale({0, 0}, {1080, 1920}, 0), 1.0f);
}

TEST(CanvasAutoScalerTest, TheMatchFollowsTheWindowWhenItIsResized) {
    MenusTest::Screen screen(1080, 1920);
    Node* node = SceneLoader::ActiveScene()->CreateNode("Canvas");
    auto* scaler = node->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    node->AddComponent<CanvasAutoScaler>();
    // The scaler's 0.5 is replaced as soon as the component is added, before any frame has run.
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    // A later change of size is picked up during a frame, so each resize is followed by a Step.
    Screen::SetSize(1920, 1080);
    screen.Step();
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    Screen::SetSize(540, 960);
    screen.Step();
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    SceneLoader::Shutdown();
}

struct WindowCase {
    int width, height;
};

class PopUpFitTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void TearDown() override { SceneLoader::Shutdown(); }
};

// Every button of each popup lies wholly on the screen, in portrait and landscape windows.
TEST_P(PopUpFitTest, EveryButtonOfEveryPopUpIsOnScreen) {
    MenusTest::Screen screen(GetParam().width, GetParam().height);
    GameManager::Instance().Initialize();
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    for (const char* path : {UIPopUpSetting::kResourcePath, UIPopUpShop::kResourcePath,
                             UIPopUpLeaderboardSong::kResourcePath, GMManager::kResourcePath}) {
        // Opened through the base type, since only the buttons matter here and each popup has its
        // own class.
        UIPopUp* popup = screen.OpenAt<UIPopUp>(path);
        ASSERT_NE(popup, nullptr) << path;
        screen.Step(2);
        int checked = 0;
        // Without the argument that includes hidden nodes, buttons that are switched off are left
        // out, such as those of a page not showing.
        for (Button* button : popup->GetNode().GetComponentsInChildren<Button>()) {
            // Rows of a scrolling list may lie below its window until scrolled to.
            if (button->GetNode().GetComponentInParent<ScrollRect>() != nullptr) continue;
            const auto* rect = button->GetNode().GetComponent<RectTransform>();
            const Vector2 lo = rect->GetWorldMin(), hi = rect->GetWorldMax();
            EXPECT_GE(lo.x, 0) << path << " " << button->actionName;
            EXPECT_GE(lo.y, 0) << path << " " << button->actionName;
            EXPECT_LE(hi.x, w) << path << " " << button->actionName;
            EXPECT_LE(hi.y, h) << path << " " << button->actionName;
            // Tall enough for a finger even on the smallest window.
            EXPECT_GE(hi.y - lo.y, 30) << path << " " << button->actionName;
            ++checked;
        }
        // Guards against an empty pass: a popup with no buttons outside its scroll lists would
        // otherwise meet every check in the loop.
        EXPECT_GT(checked, 0) << path;
        // Closed before the next path is opened, so the popups do not pile up on the layer.
        popup->ClosePopUp(false, false);
        screen.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PopUpFitTest,
                         ::testing::Values(WindowCase{540, 960}, WindowCase{1080, 1920}, WindowCase{1280, 720},
                                           WindowCase{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
