#include "scenes/LevelHudDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/TovikConfig.h"
#include "data/QFGameConfig.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/ComboWordLook.h"
#include "scenes/LevelLook.h"
#include "scenes/LevelPalette.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/LevelPause.h"
#include "scoring/MainItemEffect.h"
#include "scoring/ScoreToSprite.h"
#include "scoring/SpriteToText.h"
#include "scoring/TimeAndStarUi.h"
#include "scoring/UIGameplay.h"
#include "ui/UIPopUpManager.h"
#include "themes/ThemeEffects.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Platform::Color;
using Platform::Image;
using Platform::Node;
using Platform::RectTransform;
using Platform::Text;
using Platform::UiFactory;
using Platform::Vector2;
using Place = Platform::UiFactory::Place;

namespace {

constexpr Color kText{1, 1, 1, 1};
constexpr Color kDim{0.80f, 0.78f, 0.95f, 1};
constexpr Color kShadow{0, 0, 0, 0.6f};
constexpr Color kTrack{1, 1, 1, 0.18f};
constexpr Color kStarOn{1.0f, 0.84f, 0.2f, 1};
constexpr Color kOff{1, 1, 1, 0.25f};
constexpr Color kHeart{1.0f, 0.3f, 0.4f, 1};
constexpr Color kFever{1.0f, 0.45f, 0.85f, 1};
constexpr Color kFeverFill{0.45f, 0.9f, 1.0f, 1};
constexpr Color kSkin{1.0f, 0.88f, 0.78f, 0.95f};
constexpr float M = LevelHudDisplay::Margin;
constexpr Vector2 kComboWordAnchor{0.5f, 0.62f};
constexpr float kBarSideMargin = 110;

// Top-left, top-right and other corner places: anchor and pivot at the same corner.
Place Corner(Vector2 corner, Vector2 position, Vector2 size) {
    return {corner, corner, corner, position, size};
}

Text* Label(Node& parent, const char* name, const Place& place, int size, Color color, Text::Alignment align,
            bool bold) {
    Node* node = UiFactory::CreateBox(*parent.GetScene(), name, &parent, place);
    Text* text = UiFactory::AddText(*node, "", size, color, align, bold);
    // A shadow keeps light text readable over light boxes and skies.
    text->shadowColor = kShadow;
    text->shadowOffset = {3, -4};
    return text;
}

// The dark ring of a word drawn before the word itself: a soft drop shadow, then copies of the
// word pushed round it in eight directions. `place` is the word's; the copies share its box.
std::vector<Text*> Ring(Node& parent, const char* name, const Place& place, int size, Text::Alignment align) {
    constexpr float kRadius = 6;
    static constexpr Vector2 kDrop{4, -8};
    static constexpr Vector2 kAround[] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                          {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    std::vector<Text*> ring;
    auto copy = [&](Vector2 offset) {
        Place at = place;
        at.position = {place.position.x + offset.x, place.position.y + offset.y};
        Node* node = UiFactory::CreateBox(*parent.GetScene(), name, &parent, at);
        ring.push_back(UiFactory::AddText(*node, "", size, kShadow, align, true));
    };
    copy(kDrop);
    for (const Vector2 d : kAround) copy({d.x * kRadius, d.y * kRadius});
    return ring;
}

// A word over its ring; its own drop shadow would fall on the ring.
Text* OutlinedLabel(Node& parent, const char* name, const Place& place, int size, Text::Alignment align,
                    std::vector<Text*>& ring) {
    ring = Ring(parent, (std::string(name) + "Outline").c_str(), place, size, align);
    Node* node = UiFactory::CreateBox(*parent.GetScene(), name, &parent, place);
    return UiFactory::AddText(*node, "", size, kText, align, true);
}

// The ring takes the word's text: its shadow and outline in their colours.
void DressRing(const std::vector<Text*>& ring, const std::string& text, Color shadow, Color outline) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (ring[i]->text != text) ring[i]->text = text;
        ring[i]->color = i == 0 ? shadow : outline;
    }
}

Image* Picture(Node& parent, const char* name, const Place& place, const char* sprite, Color color) {
    Node* node = UiFactory::CreateBox(*parent.GetScene(), name, &parent, place);
    auto* image = node->AddComponent<Image>();
    image->spriteName = sprite;
    image->color = color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

Image* Bar(Node& parent, const char* name, const Place& place, Image::FillMethod method, float radius) {
    Node* track = UiFactory::CreateBox(*parent.GetScene(), std::string(name) + "Track", &parent, place);
    UiFactory::AddPanel(*track, kTrack, kTrack, radius, {0, 0, 0, 0.35f})->raycastTarget = false;
    Node* fillNode = UiFactory::CreateBox(*parent.GetScene(), name, track, Place::Fill());
    // The toolkit rounds a filled panel only when it fills across.
    Image* fill = UiFactory::AddPanel(*fillNode, kText, kText, method == Image::FillMethod::Horizontal ? radius : 0);
    fill->type = Image::Type::Filled;
    fill->fillMethod = method;
    fill->raycastTarget = false;
    return fill;
}

void Show(Node& node, bool shown) {
    if (node.ActiveSelf() != shown) node.SetActive(shown);
}

bool Fever() {
    return VfxLightRoadManager::ComboState == VfxLightRoadManager::FerVerTimeStatus::Enable;
}

}  // namespace

LevelHudDisplay::Built LevelHudDisplay::Build(Platform::Scene& scene) {
    Node* canvasNode = scene.CreateNode("LevelHud");
    canvasNode->AddComponent<RectTransform>();
    auto* scaler = canvasNode->AddComponent<Platform::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Blended: a landscape window keeps the counters as large as a portrait one of its height.
    scaler->matchWidthOrHeight = 0.5f;
    auto* canvas = canvasNode->AddComponent<Platform::Canvas>();
    canvas->sortingOrder = SortingOrder;
    auto* hud = canvasNode->AddComponent<LevelHudDisplay>();
    hud->m_canvas = canvas;
    Node& safe = *UiFactory::CreateBox(scene, "SafeArea", canvasNode, Place::Fill(M));
    hud->m_root = &safe;
    Built built;
    built.hud = hud;

    // The progress bar across the top with its stars, the score and combo under it.
    const Vector2 top{0.5f, 1}, topLeft{0, 1}, topRight{1, 1};
    built.progressFill = Bar(safe, "TimeProcess", Place::TopBand(34, 22, kBarSideMargin), Image::FillMethod::Horizontal, 11);
    hud->m_progressFill = built.progressFill;
    Node& track = *built.progressFill->GetNode().GetParent();
    for (float mark : MainItemEffect::Layout{}.starMarks) {
        const Vector2 at{mark, 0.5f};
        Image* slot = Picture(track, "Star", {at, at, {0.5f, 0.5f}, {0, 0}, {76, 76}}, StarPicture, kOff);
        hud->m_stars.push_back(slot);
        Image* earned = Picture(slot->GetNode(), "StarEarned", Place::Fill(), StarPicture, kStarOn);
        earned->SetEnabled(false);
        hud->m_earnedStars.push_back(earned);
    }
    built.earnedStars = hud->m_earnedStars;

    // The score's digits, each with its flash, and under it the combo count: the sign, then the
    // digits. The number displays place their digits about their centres.
    Node& score = *UiFactory::CreateBox(scene, "Score", &safe, {top, top, {0.5f, 0.5f}, {0, -150}, {640, 140}});
    std::vector<Image*> digits, flashes;
    for (int i = 0; i < ScoreDigits; ++i) {
        digits.push_back(Picture(score, "Digit", Place::Centre({0, 0}, {ScoreDigitWidth, 130}),
                                 ScoreToSprite::DigitSprites[0], kText));
        flashes.push_back(Picture(score, "DigitFade", Place::Centre({0, 0}, {ScoreDigitWidth, 130}),
                                  ScoreToSprite::DigitSprites[0], LevelPalette::Boxes[1]));
        digits.back()->SetEnabled(i == 0);  // "0" until the first points
        flashes.back()->SetEnabled(false);
    }
    hud->m_scoreFlashes = flashes;
    hud->m_score = score.AddComponent<ScoreToSprite>();
    hud->m_score->sizeImage = ScoreDigitWidth - 2;
    hud->m_score->padding = 2;
    hud->m_score->m_timeTextScale = 0.35f;
    hud->m_score->SetImages(std::move(digits), std::move(flashes));
    built.score = hud->m_score;

    Node& combo = *UiFactory::CreateBox(scene, "ComboCount", &safe, {top, top, {0.5f, 0.5f}, {0, -250}, {640, 70}});
    std::vector<Node*> slots;
    std::vector<Image*> comboDigits;
    Image* sign = nullptr;
    for (int i = 0; i < ComboDigits + 1; ++i) {
        Node* slot = UiFactory::CreateBox(scene, "Slot", &combo, Place::Centre({0, 0}, {ComboDigitWidth, 62}));
        slots.push_back(slot);
        Image* image = Picture(*slot, "Digit", Place::Fill(), i == 0 ? SignPicture : ScoreToSprite::DigitSprites[0],
                               kDim);
        image->SetEnabled(false);
        if (i == 0) {
            sign = image;
        } else {
            comboDigits.push_back(image);
        }
    }
    hud->m_combo = combo.AddComponent<SpriteToText>();
    hud->m_combo->m_sizeImage = ComboDigitWidth - 2;
    hud->m_combo->m_padding = 2;
    hud->m_combo->SetImages(std::move(comboDigits), sign, std::move(slots));
    built.combo = hud->m_combo;

    // Hearts at the top left, the coin counter and key slots at the top right.
    for (int i = 0; i < MaxHearts; ++i)
        hud->m_hearts.push_back(Picture(safe, "Heart", Corner(topLeft, {static_cast<float>(i) * 72, -92}, {64, 64}),
                                        HeartPicture, kHeart));
    hud->m_coinIcon = Picture(safe, "Coins", Corner(topRight, {0, -92}, {60, 60}), CoinPicture, LevelPalette::Coin);
    hud->m_coins = Label(safe, "CoinCount", Corner(topRight, {-72, -86}, {240, 72}), 58, kText,
                         Text::Alignment::MiddleRight, true);
    for (int i = 0; i < KeySlots; ++i)
        hud->m_keys.push_back(Picture(safe, "Key", Corner(topRight, {-static_cast<float>(KeySlots - 1 - i) * 76, -172},
                                                          {68, 68}),
                                      KeyPicture, kOff));

    // The fever bar down the left side, above the gun's lowest place on the screen (the camera
    // keeps the gun inside the screen, so it would cover a bar running further down), and
    // "FEVER x2" beside the bar's top, clear of the hearts and the combo words.
    built.feverFill = Bar(safe, "FerverBar", {{0, FeverBarBottom}, {0, FeverBarTop}, {0, 0}, {0, 0}, {34, 0}},
                          Image::FillMethod::Vertical, 4);
    hud->m_feverFill = built.feverFill;
    hud->m_feverWord = OutlinedLabel(safe, "FeverWord", {{0, FeverBarTop}, {0, FeverBarTop}, {0, 1}, {50, 0}, {380, 70}},
                                     52, Text::Alignment::MiddleLeft, hud->m_feverRing);
    hud->m_feverWord->text = "FEVER x2";
    hud->m_feverWord->color = kFever;

    // Over the road: combo words, broken glass, the firework and the tutorial.
    const Vector2 centre{0.5f, 0.5f}, bottom{0.5f, 0};
    static constexpr Vector2 kCracks[] = {{-210, 200}, {220, -80}, {-120, -370}};
    for (const Vector2 at : kCracks)
        hud->m_cracks.push_back(Picture(safe, "Crack", Place::Centre(at, {460, 460}), CrackPicture,
                                        LevelPalette::GlassRim));
    // A lost heart says so under the hearts; a glass box shot is told by the halt band.
    hud->m_glassWord = Label(safe, "GlassWord", Corner(topLeft, {0, -166}, {200, 56}), 40, LevelPalette::GlassRim,
                             Text::Alignment::MiddleLeft, true);
    for (int i = 0; i < 5; ++i)
        hud->m_fireworks.push_back(Picture(
            safe, "Firework",
            Place::Centre({-340 + static_cast<float>(i) * 170, 260 - static_cast<float>((i * 37) % 3) * 80}, {90, 90}),
            StarPicture, LevelPalette::Boxes[static_cast<std::size_t>(i % 3)]));
    // Above the middle, under the counters on a landscape screen as on a portrait one.
    // The word and its ring rise and grow as one.
    Node& word = *UiFactory::CreateBox(scene, "ComboWord", &safe, {kComboWordAnchor, kComboWordAnchor, centre, {0, 0}, ComboWordSize});
    hud->m_comboWord = OutlinedLabel(word, "ComboWordFill", Place::Fill(), 84, Text::Alignment::MiddleCenter,
                                     hud->m_comboRing);
    hud->m_hand = Picture(safe, "Hand", Corner(bottom, {0, 330}, {220, 220}), HandPicture, kSkin);
    hud->m_hint = Label(safe, "Hint", Place::BottomBand(220, 90, 40), 58, kText, Text::Alignment::MiddleCenter, true);

    // "tap to start" and the halt band.
    Node* band = UiFactory::CreateBox(scene, "Banner", &safe, {{0, 0.5f}, {1, 0.5f}, centre, {0, 0}, {2 * M, 220}});
    hud->m_bannerBack = UiFactory::AddPanel(*band, {0.35f, 0.02f, 0.08f, 0.75f}, {0.20f, 0.01f, 0.05f, 0.75f}, 0);
    hud->m_bannerBack->raycastTarget = false;
    hud->m_banner = Label(*band, "BannerTitle", {{0, 1}, {1, 1}, top, {0, -10}, {0, 120}}, 100, kText,
                          Text::Alignment::MiddleCenter, true);
    hud->m_bannerReason = Label(*band, "BannerReason", {{0, 0}, {1, 0}, bottom, {0, 14}, {0, 70}}, 50, kDim,
                                Text::Alignment::MiddleCenter, false);

    // The keys and coins on their way to their counters, over everything else.
    hud->m_flightLayer = UiFactory::CreateBox(scene, "Flights", canvasNode, Place::Fill());
    for (int i = 0; i < MaxFlights; ++i) {
        Image* flight = Picture(*hud->m_flightLayer, "Flight", Corner(topLeft, {0, 0}, {60, 60}), CoinPicture,
                                LevelPalette::Coin);
        flight->GetNode().SetActive(false);
        hud->m_flightImages.push_back(flight);
    }
    hud->m_frameMeter = UiFactory::CreateBox(scene, "FrameMeter", &safe, Corner({0, 0}, {0, 0}, {520, 50}));
    built.frameMeter = hud->m_frameMeter;

    for (Image* image : hud->m_cracks) image->GetNode().SetActive(false);
    for (Image* image : hud->m_fireworks) image->GetNode().SetActive(false);
    hud->m_hand->GetNode().SetActive(false);
    band->SetActive(false);
    hud->m_barColor = LevelPalette::Boxes[1];
    hud->m_coinColor = LevelPalette::Coin;
    hud->m_keyColor = LevelPalette::Key;
    hud->m_glassColor = LevelPalette::GlassRim;
    hud->m_feverColor = kFever;
    hud->Record(*canvasNode);
    hud->Relayout(true);
    return built;
}

void LevelHudDisplay::Record(Node& node) {
    for (Node* child : node.GetChildren()) {
        if (auto* rect = child->GetComponent<RectTransform>())
            m_places.push_back({rect, {rect->GetAnchorMin(), rect->GetAnchorMax(), rect->GetPivot(),
                                       rect->GetAnchoredPosition(), rect->GetSizeDelta()}});
        // The number displays place their own digits, about a centre that a new screen shape
        // does not move.
        if (child->GetComponent<ScoreToSprite>() != nullptr || child->GetComponent<SpriteToText>() != nullptr) continue;
        Record(*child);
    }
}

// A rectangle keeps its place from its parent's size when it was placed; after the window
// changes shape, every place is set again, parents first, against the canvas's new size.
void LevelHudDisplay::Relayout(bool always) {
    const Vector2 size = m_canvas->Size();
    if (size == m_laidOutFor && !always) return;
    m_laidOutFor = size;
    const RectTransform* track = m_progressFill->GetNode().GetParent()->GetComponent<RectTransform>();
    for (const auto& [rect, place] : m_places) {
        UiFactory::SetPlace(*rect, place);
        if (rect == track) FitBar();  // before the stars are placed along it
    }
}

// On a screen wider than the design the progress bar keeps its design length, centred over the
// score, rather than running from one corner to the other.
void LevelHudDisplay::FitBar() {
    auto* track = m_progressFill->GetNode().GetParent()->GetComponent<RectTransform>();
    const float width = m_root->GetComponent<RectTransform>()->GetSize().x;
    constexpr float kDesignWidth = 1080 - 2 * M;
    if (width > kDesignWidth)
        track->SetSizeDelta({-(width - kDesignWidth) - 2 * kBarSideMargin, track->GetSizeDelta().y});
}

// The theme is loaded by the level's looks while the scene is set up; its colours are taken once.
void LevelHudDisplay::Theme() {
    if (m_themeLooked) return;
    m_themeLooked = true;
    const Node* lookNode = GetNode().GetScene()->FindNode("LevelLook");
    const LevelLook* look = lookNode != nullptr ? lookNode->GetComponent<LevelLook>() : nullptr;
    m_theme = look != nullptr ? look->Theme() : nullptr;
    if (m_theme == nullptr || m_theme->PackagePath.empty()) return;
    const ThemeDescription& d = m_theme->Description;
    m_barColor = d.boxes[1];
    m_coinColor = d.coin;
    m_keyColor = d.key;
    m_glassColor = {d.glassRim.r, d.glassRim.g, d.glassRim.b, 1};
    if (!d.variants.empty()) m_feverColor = d.variants.front().fever;
    m_coinIcon->color = m_coinColor;
    for (Image* flash : m_scoreFlashes) flash->color = {m_barColor.r, m_barColor.g, m_barColor.b, flash->color.a};
    m_glassWord->color = m_glassColor;
    for (Image* crack : m_cracks) crack->color = m_glassColor;
    for (std::size_t i = 0; i < m_fireworks.size(); ++i) m_fireworks[i]->color = d.boxes[i % d.boxes.size()];
}

Vector2 LevelHudDisplay::CanvasPoint(const RectTransform& rect) const {
    const float scale = m_canvas->ScaleFactor() > 0 ? m_canvas->ScaleFactor() : 1;
    const Vector2 lo = rect.GetWorldMin(), hi = rect.GetWorldMax();
    const float height = static_cast<float>(Platform::Screen::Height());
    return {(lo.x + hi.x) / 2 / scale, (height - (lo.y + hi.y) / 2) / scale};
}

void LevelHudDisplay::ShowCounters() {
    const MainItemEffect* items = m_parts.items;
    // A count of one is no combo yet.
    const std::int32_t combo = items != nullptr ? items->ShownComboCount() : 0;
    Show(m_combo->GetNode(), combo > 1);

    for (Image* star : m_earnedStars) {
        const bool full = star->spriteName == MainItemEffect::FullStarSprite;
        // An earned star glows in while its animation runs.
        star->color = full ? kStarOn : Color{kStarOn.r, kStarOn.g, kStarOn.b, 0.6f};
        const float grow = star->IsEnabled() && !full ? 1.25f : 1.0f;
        star->GetNode().SetLocalScale({grow, grow, 1});
    }
    if (m_progressFill != nullptr) m_progressFill->color = m_barColor;
    if (m_feverFill != nullptr) m_feverFill->color = Fever() ? m_feverColor : kFeverFill;
    Show(m_feverWord->GetNode(), Fever());
    for (Text* copy : m_feverRing) Show(copy->GetNode(), Fever());
    m_feverWord->color = m_feverColor;
    if (Fever()) {
        DressRing(m_feverRing, m_feverWord->text, ComboWordLook::ShadowOf(m_feverColor),
                  ComboWordLook::OutlineOf(m_feverColor));
    }
    if (items == nullptr) return;
    const int hearts = std::min(MaxHearts, std::max(items->HeartCount(), items->CountOfHeart()));
    for (int i = 0; i < MaxHearts; ++i) {
        Show(m_hearts[static_cast<std::size_t>(i)]->GetNode(), i < hearts);
        m_hearts[static_cast<std::size_t>(i)]->color = i < items->CountOfHeart() ? kHeart : kOff;
    }
    m_coins->text = std::to_string(items->ShownCoins());
    for (int i = 0; i < KeySlots; ++i)
        m_keys[static_cast<std::size_t>(i)]->color = i < items->CountKey() ? m_keyColor : kOff;
}

// The word of the newest combo show (cool, great, perfect, fever, endless), rising and fading.
void LevelHudDisplay::ShowComboWord(float seconds) {
    using Type = MainItemEffect::TypeOfCombo;
    const MainItemEffect* items = m_parts.items;
    if (items != nullptr) {
        int total = 0;
        for (int t = 0; t <= static_cast<int>(Type::EndlessMode); ++t)
            total += items->ComboShows(static_cast<Type>(t));
        if (total < m_showsSeen) m_showsSeen = 0;  // a new level
        if (total > m_showsSeen) {
            m_showType = items->LastComboShow();
            m_showAge = 0;
        } else {
            m_showAge += seconds;
        }
        m_showsSeen = total;
    }
    const bool shown = m_showType >= 0 && m_showAge < ComboWordSeconds;
    Node& word = *m_comboWord->GetNode().GetParent();
    Show(word, shown);
    if (!shown) return;
    static constexpr const char* kWords[] = {"Cool", "Great", "Perfect!", "Fever time!", "Endless mode!"};
    const auto type = static_cast<std::size_t>(std::clamp(m_showType, 0, 4));
    const ComboWordLook look = ComboWordLook::At(m_showType, m_feverColor, m_showAge, ComboWordSeconds);
    m_comboWord->text = kWords[type];
    m_comboWord->color = look.fill;
    DressRing(m_comboRing, m_comboWord->text, look.shadow, look.outline);
    word.GetComponent<RectTransform>()->SetAnchoredPosition({0, look.rise});
    word.SetLocalScale({look.scale, look.scale, 1});
}

void LevelHudDisplay::ShowItems(float seconds) {
    const MainItemEffect* items = m_parts.items;
    const bool glass = items != nullptr && items->IsGlassShown();
    const int cracks = glass ? std::clamp(items->ShownGlass(), 0, static_cast<int>(m_cracks.size())) : 0;
    for (std::size_t i = 0; i < m_cracks.size(); ++i) Show(m_cracks[i]->GetNode(), static_cast<int>(i) < cracks);
    Show(m_glassWord->GetNode(), glass && !items->IsGlassFromWrongShot());
    m_glassWord->text = "-1 heart";
    const bool firework = items != nullptr && items->IsFireworkShown();
    for (Image* star : m_fireworks) Show(star->GetNode(), firework);

    const bool tutorial = items != nullptr && items->IsHandTutorialShown();
    Show(m_hand->GetNode(), tutorial);
    if (tutorial) {
        m_clock += seconds;
        m_hand->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({220 * std::sin(m_clock * 3.0f), 330});
    }
    const auto state = MainGameState::MainGamePlayState;
    const bool waiting = state == MainGameState::GameState::ReadyStart || state == MainGameState::GameState::None;
    Show(m_hint->GetNode(), tutorial || waiting);
    m_hint->text = tutorial ? "hold and slide to steer" : "tap to start";
    // The first-time tutorial pauses the level the same way a halt does; its hand says why.
    const UIPopUpManager* popups = UIPopUpManager::Instance();
    const HaltBand band =
        HaltBandFor(state == MainGameState::GameState::GameOver && !LevelPause::IsActivePaused(), tutorial,
                    popups != nullptr && popups->NewestShowingPopUp() != nullptr,
                    m_parts.gameplay != nullptr && m_parts.gameplay->m_canContinue);
    Show(m_bannerBack->GetNode(), band != HaltBand::None);
    if (band == HaltBand::Halted) {
        m_banner->text = "HALTED";
        m_bannerReason->text = glass ? "you shot a glass box" : "no hearts left";
    } else if (band == HaltBand::TapToContinue) {
        m_banner->text = "TAP TO CONTINUE";
        m_bannerReason->text = "";
    }
}

void LevelHudDisplay::ShowFlights() {
    const Platform::Scene* scene = GetNode().GetScene();
    HudFlights::Targets targets;
    for (const Image* key : m_keys) targets.keySlots.push_back(CanvasPoint(*key->GetNode().GetComponent<RectTransform>()));
    targets.coinCounter = CanvasPoint(*m_coinIcon->GetNode().GetComponent<RectTransform>());
    const float scale = m_canvas->ScaleFactor() > 0 ? m_canvas->ScaleFactor() : 1;
    const Vector2 output{static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};
    m_flights.Update(*scene, Platform::Camera::Main(), {output, {0, 0}, scale}, targets, TovikConfig::CoinFxTrailName);
    const auto& flights = m_flights.Flights();
    for (std::size_t i = 0; i < m_flightImages.size(); ++i) {
        Image* image = m_flightImages[i];
        Show(image->GetNode(), i < flights.size());
        if (i >= flights.size()) continue;
        const HudFlights::Flight& f = flights[i];
        image->spriteName = f.key ? KeyPicture : CoinPicture;
        image->color = f.key ? m_keyColor : m_coinColor;
        const float size = (f.key ? 68.0f : 44.0f) * std::max(0.5f, f.scale);
        auto* rect = image->GetNode().GetComponent<RectTransform>();
        rect->SetSizeDelta({size, size});
        rect->SetAnchoredPosition({f.at.x - size / 2, -(f.at.y - size / 2)});
    }
}

void LevelHudDisplay::LateUpdate() {
    if (m_canvas == nullptr) return;
    Relayout(false);
    Theme();
    const float seconds = Platform::Time::UnscaledDeltaTime();
    ShowCounters();
    ShowComboWord(seconds);
    ShowItems(seconds);
    ShowFlights();
    // The debug frame-time meter is made by the level's display at its start; it is placed here,
    // and shown only to a tester: autoplay turns debug mode on only to steer.
    if (m_frameMeter != nullptr) m_frameMeter->SetActive(QFGameConfig::DebugSwitch);
    if (m_frameMeter != nullptr)
        for (Node* child : m_frameMeter->GetChildren())
            if (child->GetComponent<RectTransform>() == nullptr) {
                UiFactory::SetPlace(*child->AddComponent<RectTransform>(), Place::Fill());
                if (auto* text = child->GetComponent<Text>()) {
                    text->fontSize = 36;
                    text->color = kDim;
                    text->alignment = Text::Alignment::MiddleLeft;
                    text->shadowColor = kShadow;
                }
            }
}

LevelHudDisplay::HaltBand LevelHudDisplay::HaltBandFor(bool frozen, bool tutorial, bool popupShown, bool restored) {
    if (!frozen || tutorial || popupShown) return HaltBand::None;
    return restored ? HaltBand::TapToContinue : HaltBand::Halted;
}

}  // namespace Quillfen::Corvala
