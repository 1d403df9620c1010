/*
 * Checks that a screen's board gives up exactly the strip a banner covers, and that the banner
 * comes and goes with the screen and its popups. Build sets the window size, the dpi and the
 * banner position, starts the ads and lays out a board with two fillers under one canvas. The
 * tests then call ResizeBoard and compare edges, in canvas units or in world space. Everything
 * built hangs under the canvas node, which also carries the resizer, so destroying that node
 * clears the layout before the next Build.
 */
#include "AdsHarness.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/PopUpTemplates.h"
#include "ui/UIBannerAutoResize.h"
#include "ui/UIPopUpManager.h"

using namespace QuillfenTest;
using Quillfen::UIBannerAutoResize;
using Quillfen::Platform::AdService;
using Quillfen::Platform::RectTransform;

namespace {

class UIBannerAutoResizeTest : public AdsHarness {
protected:
    // A full-screen board under a 1080 x 1920 canvas, with fillers at the top and the bottom.
    UIBannerAutoResize* Build(int bannerPosition) {
        Quillfen::Platform::Screen::SetSize(1440, 2560);  // scale factor 4/3 against 1080 wide
        AdService::SetScreenDpi(480);                       // a phone: 480 x 50 / 160 = 150 pixels
        // Starts from the current record, so only the banner's fields differ from what the game
        // would use.
        Quillfen::RemoteConfigDataModel record = Quillfen::GameManager::Instance().RemoteConfigData();
        record.BannerPosition = bannerPosition;
        record.BannerType = 0;
        StartAds(record);
        auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
        auto* canvasNode = scene->CreateNode("Canvas");
        canvasNode->AddComponent<RectTransform>();
        canvasNode->AddComponent<Quillfen::Platform::CanvasScaler>();
        auto* canvas = canvasNode->AddComponent<Quillfen::Platform::Canvas>();
        // Anchors at the parent's corners with zero offsets stretch the rect over the whole
        // canvas. An offset therefore reads directly as the distance an edge has moved.
        auto make = [&](const char* name) {
            auto* rect = scene->CreateNode(name, canvasNode)->AddComponent<RectTransform>();
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetOffsetMin({0, 0});
            rect->SetOffsetMax({0, 0});
            return rect;
        };
        board = make("Board");
        top = make("TopAd");
        bottom = make("BottomAd");
        auto* fitter = canvasNode->AddComponent<UIBannerAutoResize>();
        // Switched off because the tests call ResizeBoard themselves, with the position they are
        // checking.
        fitter->m_isAutoResize = false;
        fitter->m_mainCanvas = canvas;
        fitter->m_boardResizer = board;
        fitter->m_topAd = top;
        fitter->m_bottomAd = bottom;
        return fitter;
    }
    // The scene owns these. They are valid until the canvas node is destroyed, and the next Build
    // sets them again.
    RectTransform* board = nullptr;
    RectTransform* top = nullptr;
    RectTransform* bottom = nullptr;
};

}  // namespace

TEST_F(UIBannerAutoResizeTest, TheBoardMakesRoomForTheBannerWhereItIsAndTheBannerShowsThere) {
    struct Case {
        int position;
        float boardBottom, boardTop, topFiller, bottomFiller;
        std::size_t banners;
    };
    const float h = 150 / (1440.0f / 1080.0f);  // 112.5 canvas units
    // Position 0 has no banner, 1 puts it at the bottom and 2 at the top. The canvas is 2560 /
    // (4/3) = 1920 units high, so the board keeps 1920 - 112.5 = 1807.5. The top edge moves down,
    // hence the negative offset for position 2.
    for (const Case c : {Case{0, 0, 0, 0, 0, 0}, Case{1, h, 0, 0, h, 1}, Case{2, 0, -h, h, 0, 1}}) {
        SCOPED_TRACE(c.position);
        UIBannerAutoResize* fitter = Build(c.position);
        const float topBefore = top->GetSizeDelta().y, bottomBefore = bottom->GetSizeDelta().y;
        fitter->ResizeBoard(c.position);
        EXPECT_FLOAT_EQ(board->GetOffsetMin().y, c.boardBottom);
        EXPECT_FLOAT_EQ(board->GetOffsetMax().y, c.boardTop);
        // The filler on the banner's side takes the height of the strip; the other one must keep
        // the size it had.
        EXPECT_FLOAT_EQ(top->GetSizeDelta().y, c.position == 2 ? c.topFiller : topBefore);
        EXPECT_FLOAT_EQ(bottom->GetSizeDelta().y, c.position == 1 ? c.bottomFiller : bottomBefore);
        // The banner needs time to load, while the board has already made room for it.
        StepSeconds(1);
        EXPECT_EQ(AdService::Banners().size(), c.banners);
        // Leaving the screen takes the banner away.
        fitter->GetNode().SetActive(false);
        // No time is stepped after the node is switched off, so the banner has to go at once.
        EXPECT_TRUE(AdService::Banners().empty());
        Quillfen::Platform::Node::Destroy(&fitter->GetNode());
        Step(1);
    }
}

// What lies on the board keeps its place from the board's edges: a bar at its top stays at the
// top whichever edge gives way, and a panel filling it shrinks with it.
TEST_F(UIBannerAutoResizeTest, WhatLiesOnTheBoardFollowsItsEdges) {
    // Position 0 is left out because no edge moves there.
    for (const int position : {1, 2}) {
        SCOPED_TRACE(position);
        UIBannerAutoResize* fitter = Build(position);
        auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
        auto* bar = scene->CreateNode("Bar", &board->GetNode())->AddComponent<RectTransform>();
        // Pinned to the board's top edge and 200 units high, so it has to come down with that edge
        // when the banner is at the top.
        bar->SetAnchors({0, 1}, {1, 1});
        bar->SetPivot({0.5f, 1});
        bar->SetSizeDelta({0, 200});
        bar->SetAnchoredPosition({0, 0});
        auto* fill = scene->CreateNode("Fill", &board->GetNode())->AddComponent<RectTransform>();
        fill->SetAnchors({0, 0}, {1, 1});
        fill->SetOffsetMin({0, 0});
        fill->SetOffsetMax({0, 0});
        auto* inner = scene->CreateNode("Inner", &fill->GetNode())->AddComponent<RectTransform>();
        // Pinned to the bottom of the filling panel, not to the board itself, so a move of the
        // board's bottom edge must pass through two levels to reach it.
        inner->SetAnchors({0, 0}, {1, 0});
        inner->SetPivot({0.5f, 0});
        inner->SetSizeDelta({0, 100});
        inner->SetAnchoredPosition({0, 0});
        fitter->ResizeBoard(position);
        // Compared in world space, since a child's own offsets stay the same when its parent
        // moves. No step runs in between, so the new layout must be readable right after
        // ResizeBoard.
        EXPECT_FLOAT_EQ(bar->GetWorldMax().y, board->GetWorldMax().y);
        EXPECT_FLOAT_EQ(fill->GetWorldMin().y, board->GetWorldMin().y);
        EXPECT_FLOAT_EQ(fill->GetWorldMax().y, board->GetWorldMax().y);
        EXPECT_FLOAT_EQ(inner->GetWorldMin().y, board->GetWorldMin().y) << "a grandchild too";
        Quillfen::Platform::Node::Destroy(&fitter->GetNode());
        Step(1);
    }
}

TEST_F(UIBannerAutoResizeTest, TheBannerStepsAsideWhileAPopupOfTheScreenIsOpen) {
    UIBannerAutoResize* fitter = Build(1);
    Quillfen::UIPopUpManager* popups = Quillfen::PopUpLayerBuilder::Build(*Quillfen::Platform::SceneLoader::ActiveScene());
    fitter->ResizeBoard(1);
    StepSeconds(1);
    // The banner must be up first, or its absence under the popup would prove nothing.
    ASSERT_EQ(AdService::Banners().size(), 1u);
    ASSERT_NE(popups->CreatePopUp(Quillfen::PopUpTemplates::kNotification, Quillfen::PopUpAppearType::None, 0.1f, {},
                                  true, true),
              nullptr);
    StepSeconds(0.5);
    EXPECT_TRUE(AdService::Banners().empty()) << "the popup is not covered";
    popups->CloseNewestPopUp();
    // The banner returns without another call to ResizeBoard; closing the popup is enough.
    StepSeconds(1);
    EXPECT_EQ(AdService::Banners().size(), 1u) << "back once the popup has gone";
}
