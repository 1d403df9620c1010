/*
 * Rectangles are laid out from anchors, pivot, size and offsets, then read back both in canvas
 * units and in screen pixels. The fixture's screen is half the reference resolution, so one canvas
 * unit is half a pixel: sizes and offsets are in units, while world corners and node positions are
 * in pixels. No frame is stepped here, so a changed value must show in the next read. The last
 * test needs no scene and checks only how the scale factor is worked out.
 */
#include <gtest/gtest.h>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace Quillfen::Platform;

namespace {

class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both axes give the same ratio, 540 / 1080 and 960 / 1920, so the scale is 0.5 however
        // width and height are weighted.
        Screen::SetSize(540, 960);
        Node* root = SceneLoader::ActiveScene()->CreateNode("Canvas");
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        canvas = root->AddComponent<Canvas>();
        // No frame runs to bring the canvas up to date, so it is refreshed by hand once the screen
        // size and reference resolution are set.
        canvas->Refresh();
    }
    RectTransform* Child(Node* parent, const char* name = "child") {
        return SceneLoader::ActiveScene()->CreateNode(name, parent)->AddComponent<RectTransform>();
    }

    Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, TheCanvasCoversTheScreenInReferenceUnits) {
    EXPECT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), (Vector2{1080, 1920}));
    auto* rect = canvas->GetNode().GetComponent<RectTransform>();
    EXPECT_EQ(rect->GetWorldMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->GetWorldMax(), (Vector2{540, 960}));
}

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    // A 200 x 100 marker in the top-right corner, 20 units in from both edges.
    RectTransform* marker = Child(&canvas->GetNode());
    marker->SetAnchors({1, 1}, {1, 1});
    marker->SetPivot({1, 1});
    marker->SetSizeDelta({200, 100});
    marker->SetAnchoredPosition({-20, -20});
    EXPECT_EQ(marker->GetWorldMax(), (Vector2{530, 950}));  // screen pixels: (1080 - 20) / 2
    // The size is halved too: 530 - 200 / 2 = 430 and 950 - 100 / 2 = 900.
    EXPECT_EQ(marker->GetWorldMin(), (Vector2{430, 900}));
    // Offsets run from the anchor to the rectangle's corners in canvas units: -20 - 200 = -220 and
    // -20 - 100 = -120.
    EXPECT_EQ(marker->GetOffsetMin(), (Vector2{-220, -120}));
    EXPECT_EQ(marker->GetOffsetMax(), (Vector2{-20, -20}));
    EXPECT_TRUE(marker->ContainsScreenPoint({500, 920}));
    // The bottom edge is at 900 pixels, so 890 misses by 10 while x is still inside.
    EXPECT_FALSE(marker->ContainsScreenPoint({500, 890}));

    // Moving the anchors keeps the anchored position: the marker follows its new anchor.
    marker->SetAnchors({0, 0}, {0, 0});
    EXPECT_EQ(marker->GetAnchoredPosition(), (Vector2{-20, -20}));
    // The pivot is still the top-right corner, now 20 units left of and below the screen's origin,
    // which is 10 pixels.
    EXPECT_EQ(marker->GetWorldMax(), (Vector2{-10, -10}));
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentAndOffsetsRoundTrip) {
    RectTransform* board = Child(&canvas->GetNode());
    board->SetAnchors({0, 0}, {1, 1});
    board->SetSizeDelta({0, 0});
    board->SetOffsetMax({0, -100});  // room for a banner at the top
    // Only the top edge moves: 1920 - 100 = 1820, with the bottom offset left at 0.
    EXPECT_EQ(board->GetSize(), (Vector2{1080, 1820}));
    EXPECT_EQ(board->GetOffsetMin(), (Vector2{0, 0}));
    EXPECT_EQ(board->GetOffsetMax(), (Vector2{0, -100}));
    board->SetOffsetMin({10, 30});
    // Setting the lower-left offset must leave the upper-right one alone, so the size takes up the
    // change: 1080 - 10 = 1070 and 1820 - 30 = 1790.
    EXPECT_EQ(board->GetSize(), (Vector2{1070, 1790}));
    EXPECT_EQ(board->GetOffsetMax(), (Vector2{0, -100}));
    EXPECT_EQ(board->GetWorldMin(), (Vector2{5, 15}));

    RectTransform* inner = Child(&board->GetNode());
    inner->SetAnchors({0.5f, 0}, {0.5f, 0});
    inner->SetAnchoredPosition({0, 0});
    // The anchor is the middle of the board's bottom edge. The board is 1070 units or 535 pixels
    // wide, so half of it is 1070 * 0.25 pixels, added to its left edge at 5.
    EXPECT_EQ(inner->GetNode().GetPosition().XY(), (Vector2{5 + 1070 * 0.25f, 15}));
    // The point is 10 pixels right of and above the node, which makes 20 units each way from its
    // own origin.
    EXPECT_EQ(inner->ScreenToLocalPoint({5 + 1070 * 0.25f + 10, 25}), (Vector2{20, 20}));
}

TEST_F(RectTransformTest, ASliderMovesItsHandleAndFillWithItsValue) {
    RectTransform* bar = Child(&canvas->GetNode(), "bar");
    bar->SetSizeDelta({1000, 20});
    auto* slider = bar->GetNode().AddComponent<Slider>();
    slider->handleRect = Child(&bar->GetNode(), "handle");
    slider->fillRect = Child(&bar->GetNode(), "fill");
    slider->fillRect->SetAnchors({0, 0}, {0, 1});
    slider->fillRect->SetSizeDelta({0, 0});
    slider->SetValue(0.25f);
    // Positions are compared with the bar's real left edge in pixels, where the 1000-unit bar is
    // 500 wide. The fill is checked through `GetSize`, in units, hence 250 and not 125.
    float left = bar->GetWorldMin().x;
    EXPECT_NEAR(slider->handleRect->GetNode().GetPosition().x, left + 0.25f * 500, 1e-3);
    EXPECT_NEAR(slider->fillRect->GetSize().x, 250, 1e-3);
    slider->SetValue(7);
    // A value past the end is held at 1, which puts the handle at the bar's right edge.
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_NEAR(slider->handleRect->GetNode().GetPosition().x, left + 500, 1e-3);
}

TEST(CanvasScalerTest, ScaleFactors) {
    struct Case {
        Vector2 screen;
        float match, expected;
    } cases[] = {
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1080, 960}, 0, 1},
        {{1080, 960}, 1, 0.5f},
        {{1080, 960}, 0.5f, std::sqrt(0.5f)},
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
    };
    CanvasScaler scaler;
    // At 1080 x 960 the width ratio is 1 and the height ratio 0.5. A match of 0 takes the width, 1
    // takes the height, and 0.5 gives the geometric mean, sqrt(1 * 0.5) or about 0.707, not the
    // plain average of 0.75.
    for (const auto& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-5) << c.screen.x << " " << c.match;
    }
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    // In this mode the screen size plays no part, so even a 1 x 1 screen gives the set factor.
    EXPECT_EQ(scaler.ComputeScaleFactor({1, 1}), 2);
}

}  // namespace
