/*
 * Drives the popup manager through a test screen: opening, stacking, closing, back key, scaling
 * and opening animations. The list of popups, the node order under the popup parent, the black
 * background and the back actions of GameManager all have to agree after each step. Closed popups
 * stay in the list and are reused, so many checks compare pointers and count hook calls. The
 * fixture shuts the scene down after each test, because the scene and GameManager are reached
 * through static calls.
 */
#include <gtest/gtest.h>

#include "PopUpTestScreen.h"
#include "platform/engine/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/PopUpTemplates.h"
#include "ui/UIPopUpNotification.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using PopUpTest::CountingPopUp;

namespace {

class UIPopUpManagerTest : public ::testing::Test {
protected:
    void TearDown() override { SceneLoader::Shutdown(); }
    PopUpTest::Screen screen;
    // Must stay below screen: members are initialised in declaration order, and this binds to the
    // manager that screen holds.
    UIPopUpManager& manager = *screen.manager;
};

TEST_F(UIPopUpManagerTest, OpeningAgainReusesTheInstanceAndPutsItOnTop) {
    CountingPopUp* a = screen.Open("Test/PopA");
    CountingPopUp* b = screen.Open("Test/PopB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetNode().GetName(), "PopA");
    // The list runs from newest to oldest, while sibling indices grow towards the top, so the
    // first popup in the list has the highest index.
    EXPECT_EQ(manager.m_listPopUp, (std::vector<UIPopUp*>{b, a}));
    EXPECT_GT(b->GetNode().GetSiblingIndex(), a->GetNode().GetSiblingIndex());

    EXPECT_EQ(screen.Open("Test/PopA"), a);
    EXPECT_EQ(manager.m_listPopUp, (std::vector<UIPopUp*>{a, b}));
    EXPECT_GT(a->GetNode().GetSiblingIndex(), b->GetNode().GetSiblingIndex());
    EXPECT_EQ(a->created, 1);
    // Already showing: the on-shown hook does not run again.
    EXPECT_EQ(a->views, 1);
    EXPECT_EQ(manager.m_tranParent->GetChildren().size(), 3u);  // background and two popups
    // As first child the background lies beneath the popups, however they are reordered.
    EXPECT_EQ(manager.m_tranParent->GetChildren().front(), manager.m_objBlackBG);
}

TEST_F(UIPopUpManagerTest, TheBackgroundStaysUntilTheLastPopupCloses) {
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
    CountingPopUp* a = screen.Open("Test/PopA");
    CountingPopUp* b = screen.Open("Test/PopB");
    EXPECT_TRUE(manager.IsBlackBackgroundShowing());
    b->ClosePopUp(false, false);
    EXPECT_TRUE(manager.IsBlackBackgroundShowing());
    EXPECT_FALSE(b->IsShowing());
    a->ClosePopUp(false, false);
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
    EXPECT_EQ(manager.m_listPopUp.size(), 2u);  // kept for reuse

    // Closing something that is not a popup of this screen still tidies the background.
    manager.m_objBlackBG->SetActive(true);
    manager.DisablePopUp(nullptr);
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
}

TEST_F(UIPopUpManagerTest, EveryOpeningRefreshesAndTracksOnce) {
    CountingPopUp* a = screen.Open("Test/PopA");
    screen.Tap(*a->m_btnClosePopUp);
    EXPECT_FALSE(a->IsShowing());
    EXPECT_EQ(screen.Open("Test/PopA"), a);
    EXPECT_EQ(a->created, 1);
    // Unlike a reopening while still on show, one after a close counts as a new view: created
    // stays at 1 while views and shown reach 2.
    EXPECT_EQ(a->views, 2);
    EXPECT_EQ(a->shown, 2);
    EXPECT_EQ(a->closed, 1);
}

TEST_F(UIPopUpManagerTest, TheBackKeyClosesTheNewestShowingPopup) {
    CountingPopUp* a = screen.Open("Test/PopA");
    CountingPopUp* b = screen.Open("Test/PopB");
    screen.PressBack();
    EXPECT_FALSE(b->IsShowing());
    EXPECT_TRUE(a->IsShowing());
    screen.PressBack();
    EXPECT_FALSE(a->IsShowing());
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
    // With both popups hidden this press must find no handler left over, or one of the closed
    // counts would reach 2.
    screen.PressBack();  // nothing left to close
    EXPECT_EQ(a->closed, 1);
    EXPECT_EQ(b->closed, 1);
}

// Traces the back entries from oldest to newest: screen, A, B; reopening A gives screen, B, A; the
// first press leaves screen, B; B's own button leaves screen; the last press runs the screen's
// action and uses it up, so the count ends at 0.
TEST_F(UIPopUpManagerTest, TheBackButtonReachesTheScreenOnlyOnceNoPopupShows) {
    int screenBacks = 0;
    GameManager::Instance().AddButtonBackAction([&] { ++screenBacks; });
    CountingPopUp* a = screen.Open("Test/PopA");
    CountingPopUp* b = screen.Open("Test/PopB");
    screen.Open("Test/PopA");  // reused: on top again, still one entry each
    screen.PressBack();
    EXPECT_FALSE(a->IsShowing());
    EXPECT_TRUE(b->IsShowing());
    screen.Tap(*b->m_btnClosePopUp);  // closed by its own button: its entry goes too
    EXPECT_FALSE(b->IsShowing());
    EXPECT_EQ(screenBacks, 0);
    screen.PressBack();
    EXPECT_EQ(screenBacks, 1);
    EXPECT_EQ(GameManager::Instance().ButtonBackActionCount(), 0u);
}

TEST_F(UIPopUpManagerTest, AMissingTemplateLogsAndOpensNothing) {
    EXPECT_EQ(manager.CreatePopUp("Prefabs/UI_PopUp_Nowhere", PopUpAppearType::ScaleSmallToBig, 0.4f, {},
                                  true, true),
              nullptr);
    EXPECT_EQ(manager.CreatePopUp(static_cast<const UIPopUpTemplate*>(nullptr), PopUpAppearType::None, 0.4f,
                                  {}, true, true),
              nullptr);
    // This template exists but its builder returns null, so the failure comes after a node has
    // been made for it.
    UIPopUpResources::Register("Test/Nothing", {"", [](Node&) -> UIPopUp* { return nullptr; }});
    EXPECT_EQ(screen.Open("Test/Nothing"), nullptr);
    EXPECT_TRUE(manager.m_listPopUp.empty());
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
    // One log line for each failure, in call order: the unknown path, the null template, the
    // builder that returned null.
    ASSERT_EQ(screen.log.size(), 3u);
    EXPECT_NE(screen.log[0].find("Prefabs/UI_PopUp_Nowhere"), std::string::npos);
    EXPECT_NE(screen.log[2].find("Nothing"), std::string::npos);
    screen.Step(2);  // the half-built popup is gone without trouble
    // The one child left is the background; a second would be the abandoned node of the failed
    // build.
    EXPECT_EQ(manager.m_tranParent->GetChildren().size(), 1u);
}

TEST_F(UIPopUpManagerTest, AnOpenPopupCoversTheScreenBelowIt) {
    // A button of the screen itself, under the popup layer.
    Node* under = SceneLoader::ActiveScene()->CreateNode("Screen");
    under->AddComponent<Canvas>();
    Node* playNode = SceneLoader::ActiveScene()->CreateNode("ButtonPlay", under);
    playNode->AddComponent<RectTransform>()->SetSizeDelta({1080, 1920});
    playNode->AddComponent<Image>();
    auto* play = playNode->AddComponent<Button>();
    int plays = 0;
    play->AddListener([&] { ++plays; });
    // Tapping first proves that the button works while uncovered; without this the unchanged count
    // at the end would show nothing.
    screen.Tap(*play);
    EXPECT_EQ(plays, 1);
    screen.Open("Test/PopA");
    EXPECT_NE(EventSystem::ButtonAt({100, 100}), play);  // the black background is in the way
    // The tap aims at the covered button, yet the count has to stay at 1, so taps must go to
    // whatever lies on top.
    screen.Tap(*play);
    EXPECT_EQ(plays, 1);
}

TEST_F(UIPopUpManagerTest, TheNotificationRunsItsActionOnEveryClose) {
    int confirmed = 0;
    UIPopUpNotification* n = manager.CreateNotificationPopUp("Failed", "No video", [&] { ++confirmed; });
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetNode().GetName(), "UI_PopUp_Notification");
    EXPECT_EQ(n->m_txtTitle->text, "Failed");
    EXPECT_EQ(n->m_txtDescription->text, "No video");
    screen.Step(30);
    screen.Tap(*n->m_btnClosePopUp);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(n->IsShowing());

    // Reusing the popup must replace its action, not add to it: 1 + 10 gives 11, whereas keeping
    // the old action as well would give 12.
    EXPECT_EQ(manager.CreateNotificationPopUp("A", "B", [&] { confirmed += 10; }), n);
    screen.PressBack();
    EXPECT_EQ(confirmed, 11);  // the new action replaced the old one
    EXPECT_FALSE(n->IsShowing());

    // A null action also replaces the previous one, so closing leaves the count at 11.
    manager.CreateNotificationPopUp("A", "B", nullptr);
    screen.PressBack();
    EXPECT_EQ(confirmed, 11);
    EXPECT_FALSE(manager.IsBlackBackgroundShowing());
}

// The expected values follow 0.5625 / (w / h), capped at 1, where 0.5625 is 1080 / 1920. For 1536
// x 2048 that is 0.5625 / 0.75 = 0.75; the taller 1080 x 2340 would give about 1.22 and is capped.
// A zero width has to give 1 rather than a division by zero.
TEST(UIPopUpManagerScale, ScreenFitScaleFollowsTheAspect) {
    struct Case {
        float w, h, scale;
    };
    for (const Case c : {Case{1080, 1920, 1}, Case{1536, 2048, 0.75f}, Case{1080, 2340, 1},
                         Case{1920, 1080, 0.31640625f}, Case{0, 100, 1}}) {
        EXPECT_NEAR(UIPopUpManager::ScreenFitScale(c.w, c.h), c.scale, 1e-5f) << c.w << " x " << c.h;
    }
}

TEST_F(UIPopUpManagerTest, KeepScaleIsDecidedAtCreationOnly) {
    // The first scene must be gone before a screen of another shape is built. From here on the
    // fixture's manager reference must not be used, as that manager went with its scene.
    SceneLoader::Shutdown();
    screen.Step();
    PopUpTest::Screen wide(1536, 2048);
    EXPECT_FLOAT_EQ(wide.manager->m_targetScaleX, 0.75f);
    UIPopUp* a = wide.manager->CreatePopUp("Test/PopA", PopUpAppearType::None, 0.4f, {}, false, true);
    EXPECT_EQ(a->GetNode().GetLocalScale(), (Vector3{0.75f, 0.75f, 1}));
    a->ClosePopUp(false, false);
    // The fifth argument changes from false to true, but the reused popup must keep the 0.75 it
    // got when it was created.
    wide.manager->CreatePopUp("Test/PopA", PopUpAppearType::None, 0.4f, {}, true, true);
    EXPECT_EQ(a->GetNode().GetLocalScale(), (Vector3{0.75f, 0.75f, 1}));
}

struct AppearCase {
    PopUpAppearType type;
    // Both describe the node right after opening, before a single step. For ScaleFromButton
    // startPosition is not read; the test compares the world position with the origin instead.
    Vector3 startPosition, startScale;
};

class UIPopUpAppearTest : public UIPopUpManagerTest, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(UIPopUpAppearTest, StartsWhereItShouldAndEndsInPlace) {
    const AppearCase c = GetParam();
    CountingPopUp* a = screen.Open("Test/PopA", c.type);
    Node& node = a->GetNode();
    if (c.type == PopUpAppearType::ScaleFromButton) {
        EXPECT_EQ(node.GetPosition(), (Vector3{}));
    } else {
        EXPECT_EQ(node.GetLocalPosition(), c.startPosition);
    }
    EXPECT_EQ(node.GetLocalScale(), c.startScale);
    screen.Step(12);  // 0.2 s: on its way
    EXPECT_TRUE(Tween::IsTweening(node));
    // Together with the 12 steps above this makes 25, about 0.42 s, by which time the tween must
    // have ended and removed itself.
    screen.Step(13);
    EXPECT_FALSE(Tween::IsTweening(node));
    EXPECT_NEAR(node.GetLocalPosition().x, 0, 1e-3f);
    EXPECT_NEAR(node.GetLocalPosition().y, 0, 1e-3f);
    EXPECT_EQ(node.GetLocalScale(), (Vector3{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Types, UIPopUpAppearTest,
    ::testing::Values(AppearCase{PopUpAppearType::MoveDownToUp, {0, -1000, 0}, {1, 1, 1}},
                      AppearCase{PopUpAppearType::MoveUpToDown, {0, 1500, 0}, {1, 1, 1}},
                      AppearCase{PopUpAppearType::ScaleSmallToBig, {0, 0, 0}, {0.7f, 0.7f, 0.7f}},
                      AppearCase{PopUpAppearType::ScaleFromButton, {}, {0.2f, 0.2f, 1}}),
    [](const ::testing::TestParamInfo<AppearCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the enum's
        // number serves as the suffix.
        return std::to_string(static_cast<int>(info.param.type));
    });

// Six steps leave the popup somewhere between 0.7 and full size. The second opening has to start
// from 0.7 again and aim for 1; taking the interrupted scale as its target would leave the popup
// too small for good.
TEST_F(UIPopUpManagerTest, ReopeningWhileStillGrowingEndsAtTheFullSize) {
    CountingPopUp* a = screen.Open("Test/PopA", PopUpAppearType::ScaleSmallToBig);
    screen.Step(6);
    a->ClosePopUp(false, false);
    screen.Open("Test/PopA", PopUpAppearType::ScaleSmallToBig);
    EXPECT_EQ(a->GetNode().GetLocalScale(), (Vector3{0.7f, 0.7f, 0.7f}));
    screen.Step(30);
    EXPECT_EQ(a->GetNode().GetLocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(UIPopUpManagerTest, TheManagerOfTheScreenGoesWithIt) {
    EXPECT_EQ(UIPopUpManager::Instance(), &manager);
    SceneLoader::Shutdown();
    screen.Step();
    // The static pointer must be cleared, not left pointing at a destroyed manager, since a later
    // screen sets up its own.
    EXPECT_EQ(UIPopUpManager::Instance(), nullptr);
}

}  // namespace
