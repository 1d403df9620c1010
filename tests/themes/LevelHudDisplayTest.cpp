// The level's HUD: the display components' state shown on the level's canvas, inside the
// screen at every window shape, in the theme's colours.
#include <gtest/gtest.h>

#include "level/MainGameController.h"
#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LevelHudDisplay.h"
#include "scenes/LevelPalette.h"
#include "scoring/MainItemEffect.h"
#include "themes/ThemePackage.h"
#include "themes/VfxLightRoadManager.h"
#include "ThemedLevel.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;
using Platform::Node;
using Platform::RectTransform;
using Platform::Vector2;

namespace {

class LevelHudDisplayTest : public ThemedLevel {
protected:
    const LevelHudDisplay& Hud() const { return *parts.hud; }
    static bool Shown(const Platform::Component* c) { return c != nullptr && c->GetNode().ActiveInHierarchy(); }

    // Every shown picture and text of the HUD, with its screen rectangle.
    void Collect(const Node& node, std::vector<const Node*>& out) const {
        if (!node.ActiveInHierarchy()) return;
        if (node.GetName() == "Flight") return;  // placed by the flights themselves
        if (node.GetComponent<RectTransform>() != nullptr &&
            (node.GetComponent<Platform::Image>() != nullptr || node.GetComponent<Platform::Text>() != nullptr))
            out.push_back(&node);
        for (const Node* child : node.GetChildren()) Collect(*child, out);
    }
    // Every shown picture and text lies inside the screen, and the hearts stay clear of the coins.
    void ExpectInside(int w, int h) const {
        std::vector<const Node*> shown;
        Collect(*Hud().Root(), shown);
        ASSERT_GE(shown.size(), 8u) << w << " x " << h;  // bar, stars, score, hearts, coins, keys, fever
        for (const Node* node : shown) {
            const auto* rect = node->GetComponent<RectTransform>();
            const Vector2 lo = rect->GetWorldMin(), hi = rect->GetWorldMax();
            EXPECT_GE(lo.x, -0.5f) << node->GetName() << " at " << w << " x " << h;
            EXPECT_GE(lo.y, -0.5f) << node->GetName() << " at " << w << " x " << h;
            EXPECT_LE(hi.x, static_cast<float>(w) + 0.5f) << node->GetName() << " at " << w << " x " << h;
            EXPECT_LE(hi.y, static_cast<float>(h) + 0.5f) << node->GetName() << " at " << w << " x " << h;
        }
        const Vector2 heartsEnd = Hud().Hearts()[2]->GetNode().GetComponent<RectTransform>()->GetWorldMax();
        const Vector2 coinsStart = Hud().Coins()->GetNode().GetComponent<RectTransform>()->GetWorldMin();
        EXPECT_LT(heartsEnd.x, coinsStart.x) << w << " x " << h;
    }
};

}  // namespace

TEST_F(LevelHudDisplayTest, AfterTheWindowChangesShapeTheCountersAreLaidOutAgain) {
    Platform::Screen::SetSize(540, 960);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    ExpectInside(540, 960);
    const float scoreX = Hud().Score()->GetNode().GetComponent<RectTransform>()->GetWorldMin().x;
    Platform::Screen::SetSize(1280, 720);
    Step();
    ExpectInside(1280, 720);
    // The score stays centred on the wider screen.
    const auto* score = Hud().Score()->GetNode().GetComponent<RectTransform>();
    EXPECT_NEAR((score->GetWorldMin().x + score->GetWorldMax().x) / 2, 640, 1.0f);
    EXPECT_GT(score->GetWorldMin().x, scoreX);
    // The progress bar keeps its design length, centred, instead of spanning the wide screen.
    const auto* bar = Hud().ProgressFill()->GetNode().GetComponent<RectTransform>();
    const float scale = Hud().GetNode().GetComponent<Platform::Canvas>()->ScaleFactor();
    EXPECT_NEAR((bar->GetWorldMax().x - bar->GetWorldMin().x) / scale, 1080 - 2 * LevelHudDisplay::Margin - 220, 1.0f);
    EXPECT_NEAR((bar->GetWorldMin().x + bar->GetWorldMax().x) / 2, 640, 1.0f);
    // Its stars stand at their marks along it.
    const auto* last = Hud().Stars().back()->GetNode().GetComponent<RectTransform>();
    EXPECT_NEAR((last->GetWorldMin().x + last->GetWorldMax().x) / 2, bar->GetWorldMax().x, 1.0f);
}

TEST_F(LevelHudDisplayTest, EveryCounterStaysInsideTheScreenAtEveryWindowShape) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{540, 960}, Case{1080, 1920}, Case{1280, 720}, Case{1920, 1080}, Case{400, 1000},
                         Case{2400, 1080}}) {
        Platform::Screen::SetSize(c.w, c.h);
        OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
        ASSERT_NE(parts.hud, nullptr);
        Step();
        ExpectInside(c.w, c.h);
    }
}

TEST_F(LevelHudDisplayTest, TheCountersShowWhatTheDisplayComponentsKeep) {
    Platform::Screen::SetSize(540, 960);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    MainItemEffect& items = *parts.mainItemEffect;
    Step();
    EXPECT_EQ(Hud().Score()->text, std::to_string(items.ShownScore()));
    EXPECT_FALSE(Shown(Hud().Combo()));  // no combo yet
    EXPECT_FALSE(Shown(Hud().FeverWord()));
    ASSERT_EQ(items.CountOfHeart(), 3);
    int heartsShown = 0;
    for (const Platform::Image* heart : Hud().Hearts()) heartsShown += Shown(heart) ? 1 : 0;
    EXPECT_EQ(heartsShown, items.HeartCount());

    items.MinusHeart();
    Step();
    EXPECT_LT(Hud().Hearts()[2]->color.a, 0.5f);  // the lost heart is an empty one
    EXPECT_EQ(Hud().Hearts()[0]->color.a, 1.0f);

    items.ActiveStar(1.0f);
    items.ActiveStar(1.0f);
    Step();
    EXPECT_GT(Hud().Stars()[1]->color.a, 0.5f);  // earned: glowing in
    EXPECT_LT(Hud().Stars()[1]->color.a, 1.0f);
    Step(90);  // the star animation is done
    EXPECT_EQ(Hud().Stars()[0]->color.a, 1.0f);
    EXPECT_EQ(Hud().Stars()[1]->color.a, 1.0f);
    EXPECT_LT(Hud().Stars()[2]->color.a, 0.5f);

    items.ShowComboEfect(MainItemEffect::TypeOfCombo::Perfect);
    Step();
    ASSERT_TRUE(Shown(Hud().ComboWord()));
    EXPECT_EQ(Hud().ComboWord()->text, "Perfect!");
    Step(static_cast<int>(LevelHudDisplay::ComboWordSeconds / Frame) + 2);
    EXPECT_FALSE(Shown(Hud().ComboWord()));

    items.ShowBrokenGlass();
    Step();
    EXPECT_TRUE(Shown(Hud().Cracks()[0]));
}

TEST_F(LevelHudDisplayTest, FeverShowsItsWordAndTheBarTakesTheFeverColour) {
    Platform::Screen::SetSize(1280, 720);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    const Platform::Color calm = Hud().FeverFill()->color;
    VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Enable;
    Step();
    EXPECT_TRUE(Shown(Hud().FeverWord()));
    EXPECT_EQ(Hud().FeverWord()->text, "FEVER x2");
    EXPECT_FALSE(Hud().FeverFill()->color == calm);
    VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Disable;
    Step();
    EXPECT_FALSE(Shown(Hud().FeverWord()));
}

TEST_F(LevelHudDisplayTest, TheProgressAndFeverDisplaysFillTheirOwnBarsOnTheCanvas) {
    Platform::Screen::SetSize(540, 960);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    // The fills are the displays' own images, drawn where the HUD laid them out.
    EXPECT_EQ(Hud().ProgressFill()->GetNode().GetName(), "TimeProcess");
    EXPECT_EQ(Hud().FeverFill()->GetNode().GetName(), "FerverBar");
    StartPlay();
    Step(240);
    EXPECT_GT(Hud().ProgressFill()->GetFillAmount(), 0.0f);
}

TEST_F(LevelHudDisplayTest, AThemeGivesTheBarCoinAndKeyColours) {
    Platform::Screen::SetSize(540, 960);
    std::string reason;
    const auto package = ThemePackage::Load("Theme", "Forest", reason);
    ASSERT_TRUE(package) << reason;
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "Forest");
    Step();
    EXPECT_TRUE(Hud().ProgressFill()->color == package->description.boxes[1]);
    const Platform::Image* coin = nullptr;
    for (const Node* child : Hud().Root()->GetChildren())
        if (child->GetName() == "Coins") coin = child->GetComponent<Platform::Image>();
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->color == package->description.coin);
    EXPECT_TRUE(Hud().FeverWord()->color == package->description.variants.front().fever);
}

// The band across a frozen level never covers the continue offer or the pause, and after a
// continue it tells the player that a tap goes on instead of still saying the level halted.
TEST(LevelHudDisplayBandTest, TheHaltBandGivesWayToPopupsAndTellsARestoredLevelToTap) {
    using Band = Quillfen::Corvala::LevelHudDisplay::HaltBand;
    struct Case {
        bool frozen, tutorial, popupShown, restored;
        Band band;
    };
    for (const Case c : {Case{false, false, false, false, Band::None}, Case{true, false, false, false, Band::Halted},
                         Case{true, true, false, false, Band::None}, Case{true, false, true, false, Band::None},
                         Case{true, false, false, true, Band::TapToContinue},
                         Case{true, false, true, true, Band::None}, Case{false, false, false, true, Band::None}}) {
        EXPECT_EQ(Quillfen::Corvala::LevelHudDisplay::HaltBandFor(c.frozen, c.tutorial, c.popupShown, c.restored),
                  c.band)
            << c.frozen << c.tutorial << c.popupShown << c.restored;
    }
}
