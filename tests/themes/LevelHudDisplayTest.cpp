// The level's HUD: the display components' state shown on the level's canvas, inside the
// screen at every window shape, in the theme's colours, with the gun inside the safe area.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/TovikConfig.h"
#include "level/MainGameController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ComboWordLook.h"
#include "scenes/LevelCameraFit.h"
#include "scenes/LevelHudDisplay.h"
#include "scenes/LevelPalette.h"
#include "scenes/ThemeSceneBuilder.h"
#include "scoring/MainItemEffect.h"
#include "scoring/ScoreToSprite.h"
#include "scoring/SpriteToText.h"
#include "themes/ThemePackage.h"
#include "themes/VfxLightRoadManager.h"
#include "ThemedLevel.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;
using Platform::Node;
using Platform::RectTransform;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// Phones upright at two sizes, landscape windows at two sizes, and a narrow and a very wide one.
struct WindowShape {
    int w, h;
};
constexpr WindowShape kWindowShapes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}, {400, 1000}, {2400, 1080}};

struct Rect {
    Vector2 lo, hi;
    bool Inside(const Rect& o) const { return lo.x >= o.lo.x - 0.5f && lo.y >= o.lo.y - 0.5f && hi.x <= o.hi.x + 0.5f && hi.y <= o.hi.y + 0.5f; }
    bool Meets(const Rect& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

class LevelHudDisplayTest : public ThemedLevel {
protected:
    // The gun's looks on the screen, in pixels from the lower left.
    Rect Gun() const {
        Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        const Platform::Camera* camera = Platform::Camera::Main();
        for (const Node* child : parts.player->GetChildren()) {
            if (child->GetComponent<Platform::MeshRenderer>() == nullptr) continue;
            const Vector3 c = child->GetPosition(), half = child->GetLossyScale() * 0.5f;
            for (int i = 0; i < 8; ++i) {
                const Vector3 p = camera->WorldToScreenPoint({c.x + ((i & 1) ? half.x : -half.x),
                                                             c.y + ((i & 2) ? half.y : -half.y),
                                                             c.z + ((i & 4) ? half.z : -half.z)});
                r.lo = {std::min(r.lo.x, p.x), std::min(r.lo.y, p.y)};
                r.hi = {std::max(r.hi.x, p.x), std::max(r.hi.y, p.y)};
            }
        }
        return r;
    }
    static Rect Of(const Node& node) {
        const auto* rect = node.GetComponent<RectTransform>();
        return {rect->GetWorldMin(), rect->GetWorldMax()};
    }
    // The HUD's shown pictures and texts, but the halt band's backing, which runs edge to edge.
    void Shown(const Node& node, std::vector<const Node*>& out) const {
        if (!node.ActiveInHierarchy() || node.GetName() == "Flight" || node.GetName() == "Banner") return;
        if (node.GetComponent<Platform::Image>() != nullptr || node.GetComponent<Platform::Text>() != nullptr)
            out.push_back(&node);
        for (const Node* child : node.GetChildren()) Shown(*child, out);
    }

    const LevelHudDisplay& Hud() const { return *parts.hud; }
    static bool Shown(const Platform::Component* c) { return c != nullptr && c->GetNode().ActiveInHierarchy(); }
    // The number the shown digit pictures spell.
    static std::string ShownNumber(const std::vector<Platform::Image*>& digits) {
        std::string number;
        for (const Platform::Image* digit : digits) {
            if (!digit->IsEnabled()) continue;
            for (int d = 0; d < 10; ++d)
                if (digit->spriteName == ScoreToSprite::DigitSprites[d]) number += static_cast<char>('0' + d);
        }
        return number;
    }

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
    for (const WindowShape c : kWindowShapes) {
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
    EXPECT_EQ(ShownNumber(Hud().Score()->Digits()), std::to_string(items.ShownScore()));
    items.PointCaculate(1234);
    EXPECT_EQ(ShownNumber(Hud().Score()->Digits()), "1234");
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
    EXPECT_GT(Hud().EarnedStars()[1]->color.a, 0.5f);  // earned: glowing in
    EXPECT_LT(Hud().EarnedStars()[1]->color.a, 1.0f);
    Step(90);  // the star animation is done
    EXPECT_EQ(Hud().EarnedStars()[0]->color.a, 1.0f);
    EXPECT_EQ(Hud().EarnedStars()[1]->color.a, 1.0f);
    EXPECT_LT(Hud().Stars()[2]->color.a, 0.5f);
    EXPECT_FALSE(Hud().EarnedStars()[2]->IsEnabled());
    EXPECT_TRUE(Hud().EarnedStars()[1]->IsEnabled());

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

TEST_F(LevelHudDisplayTest, TheGunAtBothOuterLanesStaysInsideTheSafeAreaAndClearOfTheCounters) {
    for (const WindowShape s : kWindowShapes) {
        Platform::Screen::SetSize(s.w, s.h);
        OpenThemed(EvenNotes(4, 30.0f, 1.0f), "");
        VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Enable;  // "FEVER x2" shown
        Step(2);
        const float margin =
            LevelHudDisplay::Margin * parts.hud->GetNode().GetComponent<Platform::Canvas>()->ScaleFactor();
        const Rect safe{{margin, margin}, {static_cast<float>(s.w) - margin, static_cast<float>(s.h) - margin}};
        std::vector<const Node*> hud;
        Shown(*parts.hud->Root(), hud);
        ASSERT_GE(hud.size(), 8u);
        for (const Node* node : hud)
            EXPECT_TRUE(Of(*node).Inside(safe)) << node->GetName() << " at " << s.w << " x " << s.h;
        const Rect fever = Of(*parts.hud->FeverWord()->GetNode().GetParent()->FindChild("FerverBarTrack"));
        for (const float lane : {TovikConfig::LeftPosLimit, TovikConfig::RightPosLimit}) {
            const Vector3 at = parts.player->GetPosition();
            parts.player->SetPosition({lane, at.y, at.z});
            Step();
            const Rect gun = Gun();
            ASSERT_GT(gun.hi.x, gun.lo.x);
            EXPECT_TRUE(gun.Inside(safe)) << "lane " << lane << " at " << s.w << " x " << s.h << ": gun from "
                                          << gun.lo.x << " to " << gun.hi.x;
            EXPECT_FALSE(gun.Meets(fever)) << "lane " << lane << " at " << s.w << " x " << s.h;
            EXPECT_FALSE(gun.Meets(Of(parts.hud->FeverWord()->GetNode())));
            EXPECT_FALSE(gun.Meets(Of(parts.hud->Score()->GetNode())));
            EXPECT_FALSE(gun.Meets(Of(parts.hud->Hearts().front()->GetNode())));
        }
        // "FEVER x2" stays clear of the hearts and the score.
        EXPECT_FALSE(Of(parts.hud->FeverWord()->GetNode()).Meets(Of(parts.hud->Hearts().front()->GetNode())));
        EXPECT_FALSE(Of(parts.hud->FeverWord()->GetNode()).Meets(Of(parts.hud->Score()->GetNode())));
        VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Disable;
    }
}

TEST(LevelCameraFitTest, TheFieldOfViewWidensOnlyAsFarAsThePointsNeed) {
    // Seen with 60 degrees: a point at the centre needs nothing; one at the very edge needs the
    // margin's worth more; the base is never narrowed.
    EXPECT_FLOAT_EQ(LevelCameraFit::FieldOfView({{0.5f, 0.5f, 5}}, 60, 60, {0.1f, 0.1f}), 60);
    const float edge = LevelCameraFit::FieldOfView({{1.0f, 0.5f, 5}}, 60, 60, {0.1f, 0.1f});
    EXPECT_NEAR(std::tan(edge / 57.29578f / 2), std::tan(30 / 57.29578f) / 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(LevelCameraFit::FieldOfView({{0.6f, 0.5f, 5}}, 60, 70, {0, 0}), 70);
    // A point behind the camera cannot be shown by any field of view and is left out.
    EXPECT_FLOAT_EQ(LevelCameraFit::FieldOfView({{3.0f, 0.5f, -1}}, 60, 60, {0, 0}), 60);
    // Seen with a narrower view, the same place on the screen asks for less.
    EXPECT_LT(LevelCameraFit::FieldOfView({{1.1f, 0.5f, 5}}, 40, 30, {0, 0}),
              LevelCameraFit::FieldOfView({{1.1f, 0.5f, 5}}, 60, 30, {0, 0}));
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

// One display of each number: the score's and the combo's digit displays are pictures of the
// HUD's canvas, and no copy of them is left in the road's space.
TEST_F(LevelHudDisplayTest, EachNumberHasOneDisplayAndItIsOnTheCanvas) {
    Platform::Screen::SetSize(540, 960);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    std::vector<ScoreToSprite*> scores;
    std::vector<SpriteToText*> combos;
    std::vector<Platform::SpriteRenderer*> sprites;
    for (const Node* root : Platform::SceneLoader::ActiveScene()->RootNodes()) {
        for (auto* c : root->GetComponentsInChildren<ScoreToSprite>(true)) scores.push_back(c);
        for (auto* c : root->GetComponentsInChildren<SpriteToText>(true)) combos.push_back(c);
        for (auto* c : root->GetComponentsInChildren<Platform::SpriteRenderer>(true)) sprites.push_back(c);
    }
    ASSERT_EQ(scores.size(), 1u);
    ASSERT_EQ(combos.size(), 1u);
    EXPECT_EQ(scores[0], Hud().Score());
    EXPECT_EQ(combos[0], Hud().Combo());
    EXPECT_EQ(scores[0]->GetNode().GetParent(), Hud().Root());
    for (const Platform::Image* digit : scores[0]->Digits()) EXPECT_EQ(digit->GetNode().GetParent(), &scores[0]->GetNode());
    for (const Platform::SpriteRenderer* sprite : sprites)
        EXPECT_FALSE(sprite->GetNode().GetName() == "Digit" || sprite->GetNode().GetName() == "Star")
            << "a number or star picture left in the road's space";
}

// The broken glass of a lost heart says so; a glass box shot leaves the hearts as they are and
// the halt band tells why.
TEST_F(LevelHudDisplayTest, TheGlassWordTellsALostHeartAndNotAGlassBox) {
    Platform::Screen::SetSize(540, 960);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "");
    MainItemEffect& items = *parts.mainItemEffect;
    items.MinusHeart();
    Step();
    ASSERT_TRUE(Shown(Hud().GlassWord()));
    EXPECT_EQ(Hud().GlassWord()->text, "-1 heart");
    Step(static_cast<int>((items.m_timeActiveGlass + items.TimeFadeOutGlass) / Frame) + 2);
    EXPECT_FALSE(Shown(Hud().GlassWord()));
    items.ShowBrokenGlass();
    Step();
    EXPECT_TRUE(Shown(Hud().Cracks()[0]));
    EXPECT_FALSE(Shown(Hud().GlassWord()));
    EXPECT_EQ(items.CountOfHeart(), 2) << "a glass box takes no heart";
}

// A judgement word reads over any road: a bright fill and a far darker ring, in every theme's
// fever colours and for every kind, opaque for most of its time and gone at its end.
TEST(ComboWordLookTest, EveryWordIsBrightOverADarkRingInEveryThemesColours) {
    std::vector<Platform::Color> fevers = {{1.0f, 0.45f, 0.85f, 1}, {0.35f, 0.05f, 0.25f, 1}};  // built-in; a dark one
    for (const std::string& name : ThemeSceneBuilder::ThemesName()) {
        std::string reason;
        const auto package = ThemePackage::Load("Theme", name, reason);
        ASSERT_TRUE(package) << reason;
        for (const auto& v : package->description.variants) fevers.push_back(v.fever);
    }
    const float T = LevelHudDisplay::ComboWordSeconds;
    for (const Platform::Color fever : fevers) {
        for (int type = 0; type <= 4; ++type) {
            const ComboWordLook look = ComboWordLook::At(type, fever, 0, T);
            const float fill = ComboWordLook::Luminance(look.fill), ring = ComboWordLook::Luminance(look.outline);
            EXPECT_GE(fill, ComboWordLook::MinFillLuminance) << "type " << type << " fever " << fever.r << "," << fever.g;
            EXPECT_GE((fill + 0.05f) / (ring + 0.05f), 7.0f) << "type " << type;
            EXPECT_FLOAT_EQ(look.fill.a, 1);
            EXPECT_FLOAT_EQ(look.outline.a, 1);
        }
    }
    // The fever word keeps the theme's colour when that is bright already.
    const Platform::Color bright{1.0f, 0.9f, 0.6f, 1};
    EXPECT_TRUE(ComboWordLook::At(3, bright, 0, T).fill == bright);
    // Opaque through its hold, fading after, gone at its end; it rises and settles to its size.
    const ComboWordLook held = ComboWordLook::At(2, bright, T * ComboWordLook::HoldShare, T);
    EXPECT_FLOAT_EQ(held.fill.a, 1);
    EXPECT_LT(ComboWordLook::At(2, bright, T * (1 + ComboWordLook::HoldShare) / 2, T).fill.a, 1);
    const ComboWordLook end = ComboWordLook::At(2, bright, T, T);
    EXPECT_FLOAT_EQ(end.fill.a, 0);
    EXPECT_FLOAT_EQ(end.outline.a, 0);
    EXPECT_GT(end.rise, held.rise);
    EXPECT_FLOAT_EQ(end.scale, 1);
    EXPECT_GT(ComboWordLook::At(2, bright, 0, T).scale, held.scale);
}

// "Fever time!" and "FEVER x2" show together; through the whole rise and shrink of the word they
// never meet, at any window shape, and the word wears its ring.
TEST_F(LevelHudDisplayTest, TheFeverWordRisesClearOfFeverX2AndWearsItsRing) {
    for (const WindowShape s : kWindowShapes) {
        Platform::Screen::SetSize(s.w, s.h);
        OpenThemed(EvenNotes(4, 30.0f, 1.0f), "NeonCity");
        VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Enable;
        parts.mainItemEffect->ShowComboEfect(MainItemEffect::TypeOfCombo::FerverTime);
        Step();
        ASSERT_TRUE(Shown(Hud().ComboWord())) << s.w << " x " << s.h;
        ASSERT_TRUE(Shown(Hud().FeverWord()));
        EXPECT_EQ(Hud().ComboWord()->text, "Fever time!");
        const Node& word = *Hud().ComboWord()->GetNode().GetParent();
        int ring = 0;
        for (const Node* child : word.GetChildren()) {
            const auto* copy = child->GetComponent<Platform::Text>();
            if (copy == Hud().ComboWord() || copy == nullptr) continue;
            ++ring;
            EXPECT_EQ(copy->text, "Fever time!");
            EXPECT_LT(ComboWordLook::Luminance(copy->color), ComboWordLook::Luminance(Hud().ComboWord()->color));
        }
        EXPECT_GE(ring, 4) << "a ring all round the word";
        int frames = 0;
        while (Shown(Hud().ComboWord()) && frames < 120) {
            EXPECT_FALSE(Of(word).Meets(Of(Hud().FeverWord()->GetNode()))) << s.w << " x " << s.h << " frame " << frames;
            Step();
            ++frames;
        }
        EXPECT_GT(frames, 20);
        VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Disable;
    }
}
