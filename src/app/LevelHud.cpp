/*
 * Paints the level's display each frame onto a virtual canvas that is scaled and centred in the
 * window. Draw first works out the scale and origin from the output size, and the helpers turn
 * canvas units into pixels with them, so nothing may be placed before that step. It then paints in
 * layers: bars, items, flying pickups, the combo word, the score, and last the prompts that depend
 * on the play state. Most values are read fresh from the level's parts; what lasts between frames
 * is the clock, the score punch, the flights and the combo word's age. DrawCounters sets the same
 * layout for itself, so it needs no earlier Draw.
 */
#include "app/LevelHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/TovikConfig.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/LevelPalette.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/MainItemEffect.h"
#include "scoring/TimeAndStarUi.h"
#include "scoring/UIGameplay.h"
#include "themes/VfxLightRoadManager.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen::App {

using Corvala::LevelPalette;
using Corvala::MainGameState;
using Platform::Color;
using Platform::PixelRect;
using Platform::TextStyle;
using Platform::Vector2;

namespace {

constexpr Color kText{1, 1, 1, 1};
constexpr Color kDim{0.75f, 0.72f, 0.9f, 1};
constexpr Color kPanel{0.05f, 0.04f, 0.10f, 0.78f};
constexpr Color kBarBack{1, 1, 1, 0.18f};
constexpr Color kStarOn{1.0f, 0.84f, 0.2f, 1};
constexpr Color kStarOff{1, 1, 1, 0.25f};
constexpr Color kHeart{1.0f, 0.3f, 0.4f, 1};
constexpr Color kFever{1.0f, 0.45f, 0.85f, 1};
constexpr Color kFeverFill{0.45f, 0.9f, 1.0f, 1};
// Sets both how many slots DrawItems paints and how many targets Draw hands to the flights, so the
// two stay in step.
constexpr int kKeySlots = 3;
// Counters on the canvas: the coin icon and the first key slot (the others follow to its right).
constexpr float kCoinX = 880, kCoinY = 140, kCoinSize = 44;
// With three slots they start at x 820, 890 and 960, and the last ends at 1010, inside the 1080
// wide canvas. A fourth would start at 1030 and run up to the canvas edge.
constexpr float kKeyX = 820, kKeyY = 220, kKeyW = 50, kKeyH = 26, kKeyStep = 70;

// Used for the painted slots and for the flight targets alike, so a flying key is aimed at the
// slot the player sees.
float KeySlotX(int i) {
    return kKeyX + static_cast<float>(i) * kKeyStep;
}

bool Fever() {
    return Corvala::VfxLightRoadManager::ComboState == Corvala::VfxLightRoadManager::FerVerTimeStatus::Enable;
}

}  // namespace

float LevelHud::Scale(Vector2 output) {
    // An output with no area would divide by zero below; a scale of 1 keeps the later arithmetic
    // finite.
    if (output.x <= 0 || output.y <= 0) return 1;
    // A screen wider than the canvas's shape fits its height, a narrower one its width.
    const bool wider = output.x / output.y > ReferenceWidth / ReferenceHeight;
    // For a 1920 x 1080 window the shape is 1.78 against the canvas's 0.5625, so height decides:
    // 1080 / 1920 = 0.5625. The canvas is then 607.5 pixels wide, and Draw centres it with an
    // origin x of 656.25.
    return wider ? output.y / ReferenceHeight : output.x / ReferenceWidth;
}

// Turns canvas units into output pixels with the scale and origin that the latest Draw or
// DrawCounters stored.
PixelRect LevelHud::Place(float x, float y, float w, float h) const {
    return {m_origin.x + x * m_scale, m_origin.y + y * m_scale, w * m_scale, h * m_scale};
}

void LevelHud::Text(Platform::Renderer& r, const std::string& text, float x, float y, float w, float h,
                    float size, Color color, TextStyle::Horizontal align, bool bold) {
    TextStyle style;
    // Text never gets smaller than 8 pixels, although its box keeps shrinking with the window, so
    // in a very small window the text can outgrow the box.
    style.pixelSize = std::max(8.0f, size * m_scale);
    style.bold = bold;
    style.horizontal = align;
    style.vertical = TextStyle::Vertical::Middle;
    // A shadow keeps light text readable over light boxes.
    PixelRect shadow = Place(x + 3, y + 3, w, h);
    // The shadow is drawn first, to lie under the text, and its opacity follows the text's, so a
    // fading combo word takes its shadow with it.
    r.DrawText(text, style, shadow, {0, 0, 0, 0.55f * color.a});
    r.DrawText(text, style, Place(x, y, w, h), color);
}

void LevelHud::Star(Platform::Renderer& r, float cx, float cy, float radius, Color color) {
    std::vector<Vector2> points;
    const Vector2 c{m_origin.x + cx * m_scale, m_origin.y + cy * m_scale};
    const float outer = radius * m_scale, inner = outer * 0.45f;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees (0.6283 rad) apart. The first angle is minus a quarter turn,
        // which points up because y grows downwards. Even corners are the tips and odd ones the
        // notches at 0.45 of the radius; the modulo in the loop below joins the last corner to the
        // first.
        const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
        const float d = i % 2 == 0 ? outer : inner;
        points.push_back({c.x + std::cos(a) * d, c.y + std::sin(a) * d});
    }
    // The star is concave: a fan of triangles from its centre.
    for (int i = 0; i < 10; ++i)
        r.DrawPolygon(
            {c, points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>((i + 1) % 10)]}, color);
}

void LevelHud::DrawProgress(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts) {
    // Without the progress component the bar stays empty but is still drawn. The clamp keeps the
    // filled part inside the frame.
    const float percent =
        parts.timeAndStarUi != nullptr ? std::clamp(parts.timeAndStarUi->PercentProcess(), 0.0f, 1.0f) : 0;
    const float x = 140, y = 70, w = 800, h = 22;
    r.DrawRect(Place(x, y, w, h), kBarBack);
    r.DrawRect(Place(x, y, w * percent, h), LevelPalette::Boxes[1]);
    const std::int32_t stars = Corvala::MainGameController::Star;
    for (int i = 0; i < 3; ++i) {
        // The stars stand at thirds of the bar: x 406.7, 673.3 and 940. The last would sit on the
        // bar's very end, so the minimum below pulls it back to 930.
        const float at = x + w * static_cast<float>(i + 1) / 3.0f;
        Star(r, std::min(at, x + w - 10), y + h / 2, 34, i < stars ? kStarOn : kStarOff);
    }
}

void LevelHud::DrawFever(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts) {
    // Unlike the progress bar, this one is left out altogether when its component is missing.
    if (parts.ferverTimeInUi == nullptr) return;
    const float fill = std::clamp(parts.ferverTimeInUi->Fill(), 0.0f, 1.0f);
    const float x = 40, y = 560, w = 34, h = 700;
    const bool fever = Fever();
    r.DrawRect(Place(x - 6, y - 6, w + 12, h + 12), {0, 0, 0, 0.35f});
    r.DrawRect(Place(x, y, w, h), kBarBack);
    // The bar fills from the bottom up, so its top edge moves while the lower edge stays at 1260.
    // At a fill of 0.25 the top is 560 + 700 * 0.75 = 1085 and the height 175.
    r.DrawRect(Place(x, y + h * (1 - fill), w, h * fill), fever ? kFever : kFeverFill);
    if (fever) Text(r, "FEVER x2", 0, y - 80, 400, 60, 54, kFever, TextStyle::Horizontal::Left);
}

void LevelHud::DrawItems(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts) {
    const Corvala::MainItemEffect* items = parts.mainItemEffect;
    if (items == nullptr) return;
    // Hearts top left, coins top right, key slots under the coins.
    const int hearts = std::max(items->HeartCount(), items->CountOfHeart());
    for (int i = 0; i < hearts; ++i) {
        const bool full = i < items->CountOfHeart();
        const float x = 40 + static_cast<float>(i) * 70;
        // The outline starts at the bottom tip and goes round by the left side, with the notch
        // between the lobes at y 152. A heart is 56 units wide and the next starts 70 further on,
        // which leaves a gap of 14.
        r.DrawPolygon({{m_origin.x + (x + 28) * m_scale, m_origin.y + 200 * m_scale},
                       {m_origin.x + x * m_scale, m_origin.y + 160 * m_scale},
                       {m_origin.x + (x + 12) * m_scale, m_origin.y + 140 * m_scale},
                       {m_origin.x + (x + 28) * m_scale, m_origin.y + 152 * m_scale},
                       {m_origin.x + (x + 44) * m_scale, m_origin.y + 140 * m_scale},
                       {m_origin.x + (x + 56) * m_scale, m_origin.y + 160 * m_scale}},
                      full ? kHeart : kStarOff);
    }
    r.DrawRect(Place(kCoinX, kCoinY, kCoinSize, kCoinSize), LevelPalette::Coin);
    // Right aligned in a box that ends at x 865, so a longer number grows to the left, away from
    // the icon at 880.
    Text(r, std::to_string(items->ShownCoins()), 700, 130, 165, 64, 56, kText, TextStyle::Horizontal::Right);
    for (int i = 0; i < kKeySlots; ++i) {
        const Color c = i < items->CountKey() ? LevelPalette::Key : kStarOff;
        r.DrawRect(Place(KeySlotX(i), kKeyY, kKeyW, kKeyH), c);
    }
    // The text gives the full count, while DrawCracks draws at most three cracks.
    if (items->IsGlassShown()) {
        DrawCracks(r, items->ShownGlass());
        Text(r, "glass broken! x" + std::to_string(items->ShownGlass()), 140, 1500, 800, 80, 60,
             LevelPalette::Glass, TextStyle::Horizontal::Center);
    }
    // The five stars stay at fixed places while the flag is on: x runs from 200 to 880, and (i *
    // 37) % 3 gives 0, 1, 2, 0, 1, so the heights are 700, 780, 860, 700 and 780.
    if (items->IsFireworkShown())
        for (int i = 0; i < 5; ++i)
            Star(r, 200 + static_cast<float>(i) * 170, 700 + static_cast<float>((i * 37) % 3) * 80, 40,
                 LevelPalette::Boxes[static_cast<std::size_t>(i % 3)]);
    if (items->IsHandTutorialShown()) {
        DrawHand(r);
        Text(r, "hold and slide to steer", 140, 1400, 800, 80, 60, kText, TextStyle::Horizontal::Center);
    }
}

void LevelHud::DrawFlights(Platform::Renderer& r) {
    for (const HudFlights::Flight& f : m_flights.Flights()) {
        // Flight positions are centres in canvas units, hence the half sizes taken off below. Keys
        // follow the flight's scale but never drop under half a slot, so they stay visible; coins
        // ignore it and keep 44 * 0.7 = 30.8 units.
        const float grow = std::max(0.5f, f.scale);
        if (f.key) {
            const float w = kKeyW * grow, h = kKeyH * grow;
            r.DrawRect(Place(f.at.x - w / 2, f.at.y - h / 2, w, h), LevelPalette::Key);
        } else {
            const float d = kCoinSize * 0.7f;
            r.DrawRect(Place(f.at.x - d / 2, f.at.y - d / 2, d, d), LevelPalette::Coin);
        }
    }
}

// The word of the newest combo show (cool, great, perfect, fever, endless), rising and fading.
void LevelHud::DrawComboShow(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts,
                             float seconds) {
    using Type = Corvala::MainItemEffect::TypeOfCombo;
    const Corvala::MainItemEffect* items = parts.mainItemEffect;
    if (items == nullptr) return;
    // A new show is noticed by the sum of all the counters growing, not by the type changing, so
    // the same word twice in a row starts again. If several shows arrive between two frames, only
    // the newest word appears.
    int total = 0, newest = items->LastComboShow();
    for (int t = 0; t <= static_cast<int>(Type::EndlessMode); ++t) total += items->ComboShows(static_cast<Type>(t));
    // The counters have started over, so the old sum must go or the first shows would be missed:
    // with 12 seen and a new total of 1, the reset to 0 makes 1 count as new.
    if (total < m_showsSeen) m_showsSeen = 0;  // a new level
    if (total > m_showsSeen) {
        m_showType = newest;
        m_showAge = 0;
    }
    m_showsSeen = total;
    m_showAge += seconds;
    constexpr float kShowTime = 0.7f;
    // The type is -1 until the first show, so nothing is drawn before then.
    if (m_showType < 0 || m_showAge >= kShowTime) return;
    static constexpr const char* kWords[] = {"Cool", "Great", "Perfect!", "Fever time!", "Endless mode!"};
    static constexpr Color kColors[] = {{0.6f, 0.9f, 1, 1}, {0.6f, 1, 0.6f, 1}, {1, 0.84f, 0.2f, 1},
                                        kFever, {1, 0.6f, 0.3f, 1}};
    // The clamp keeps the index inside the two five-entry tables, which must follow the order of
    // TypeOfCombo.
    const auto type = static_cast<std::size_t>(std::clamp(m_showType, 0, 4));
    // Runs from 0 to 1 over the show. Halfway, at 0.35 s, the word has risen 30 units to y 530,
    // its opacity is 1 - 0.25 = 0.75 and its size about 90, on the way from 96.6 down to 84.
    const float k = m_showAge / kShowTime;
    Color c = kColors[type];
    c.a = 1 - k * k;
    Text(r, kWords[type], 140, 560 - 60 * k, 800, 110, 84 * (1 + 0.15f * (1 - k)), c,
         TextStyle::Horizontal::Center);
}

// Broken glass over the screen, one crack per broken picture (the level shows up to three).
void LevelHud::DrawCracks(Platform::Renderer& r, int pictures) {
    static constexpr Vector2 kCentres[] = {{330, 760}, {760, 1040}, {420, 1330}};
    // The clamp also guards the table of centres, which has three entries; a negative count draws
    // nothing.
    for (int p = 0; p < std::clamp(pictures, 0, 3); ++p) {
        const Vector2 c = kCentres[p];
        for (int i = 0; i < 9; ++i) {
            // Uneven rays, the same each frame, so the crack stands still.
            const float a = static_cast<float>(i) * 0.698f + static_cast<float>(p) * 0.4f;
            // Lengths lie between 120 and 229. For the first crack, ray 1 is 120 + 53 = 173 long
            // and ray 3 is 120 + 159 % 110 = 169.
            const float len = 120 + static_cast<float>((i * 53 + p * 29) % 110);
            const Vector2 d{std::cos(a), std::sin(a)};
            // Perpendicular to the ray and 3 units long, so the sides of 1 and -1 below make a ray
            // 6 units wide at the centre, tapering to 1.2 at its tip.
            const Vector2 n{-d.y * 3, d.x * 3};
            auto at = [&](float t, float side) {
                return Vector2{m_origin.x + (c.x + d.x * t + n.x * side) * m_scale,
                               m_origin.y + (c.y + d.y * t + n.y * side) * m_scale};
            };
            r.DrawQuad(at(0, 1), at(len, 0.2f), at(len, -0.2f), at(0, -1), LevelPalette::GlassRim);
        }
    }
}

// A finger that slides from side to side over the road: hold and slide.
void LevelHud::DrawHand(Platform::Renderer& r) {
    // The finger swings between x 320 and 760, and one full swing takes about 2.1 s. Draw advances
    // m_clock, so the hand moves only while frames are drawn.
    const float cx = 540 + 220 * std::sin(m_clock * 3.0f), top = 1180;
    constexpr Color kSkin{1.0f, 0.86f, 0.74f, 0.95f};
    r.DrawRect(Place(cx - 22, top, 44, 110), kSkin);          // the pointing finger
    r.DrawRect(Place(cx - 70, top + 90, 140, 120), kSkin);    // the palm
    r.DrawRect(Place(cx + 62, top + 110, 30, 60), kSkin);     // the thumb
    r.DrawRect(Place(cx - 16, top + 6, 32, 26), {1, 1, 1, 0.6f});  // the nail
}

void LevelHud::Draw(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts, float frameMs,
                    bool debug) {
    const Vector2 out = r.OutputSize();
    // Scale and origin must be set before the flights are updated and before anything is drawn, as
    // both use them. Working them out each frame lets the display follow a resized window.
    m_scale = Scale(out);
    m_origin = {(out.x - ReferenceWidth * m_scale) / 2, (out.y - ReferenceHeight * m_scale) / 2};
    m_clock += frameMs / 1000;
    // Without an active scene the flights are not updated. The targets are the centres of the
    // painted slots and coin icon, in canvas units: the first slot's is (845, 233) and the coin's
    // (902, 162).
    if (const Platform::Scene* scene = Platform::SceneLoader::ActiveScene()) {
        HudFlights::Targets targets;
        for (int i = 0; i < kKeySlots; ++i)
            targets.keySlots.push_back({KeySlotX(i) + kKeyW / 2, kKeyY + kKeyH / 2});
        targets.coinCounter = {kCoinX + kCoinSize / 2, kCoinY + kCoinSize / 2};
        m_flights.Update(*scene, Platform::Camera::Main(), {out, m_origin, m_scale}, targets,
                         Corvala::TovikConfig::CoinFxTrailName);
    }
    DrawProgress(r, parts);
    DrawFever(r, parts);
    DrawItems(r, parts);
    // After DrawItems, so that a flying key or coin passes over the counters and not behind them.
    DrawFlights(r);
    DrawComboShow(r, parts, frameMs / 1000);

    const std::int32_t score = parts.mainItemEffect != nullptr ? parts.mainItemEffect->ShownScore()
                                                               : Corvala::MainGameController::Score;
    // Any change starts the punch, a drop back to 0 included.
    if (score != m_lastScore) m_punch = 1;
    m_lastScore = score;
    // Falls by a fixed step per drawn frame, whatever the frame time: from 1 to 0 in 13 frames,
    // about 0.2 s at 60 frames a second. As the first step is taken before drawing, the text peaks
    // at 110 * (1 + 0.18 * 0.92), about 128.
    m_punch = std::max(0.0f, m_punch - 0.08f);
    Text(r, std::to_string(score), 240, 110, 600, 140, 110 * (1 + 0.18f * m_punch), kText,
         TextStyle::Horizontal::Center);
    const std::int32_t combo = parts.mainItemEffect != nullptr ? parts.mainItemEffect->ShownComboCount() : 0;
    // A combo of one is not worth a line, so the text starts at two.
    if (combo > 1)
        Text(r, "combo " + std::to_string(combo), 240, 240, 600, 70, 56, kDim, TextStyle::Horizontal::Center);

    const auto state = MainGameState::MainGamePlayState;
    if (state == MainGameState::GameState::ReadyStart || state == MainGameState::GameState::None)
        Text(r, "tap to start", 140, 1180, 800, 100, 80, kText, TextStyle::Horizontal::Center);
    // The first-time tutorial pauses the level the same way a halt does; its hand says why.
    const bool tutorial = parts.mainItemEffect != nullptr && parts.mainItemEffect->IsHandTutorialShown();
    const UIPopUpManager* popups = UIPopUpManager::Instance();
    // A missing popup manager counts as no popup, and a missing uiGameplay as a level that has not
    // been restored.
    const HaltBand band = HaltBandFor(state == MainGameState::GameState::GameOver, tutorial,
                                      popups != nullptr && popups->NewestShowingPopUp() != nullptr,
                                      parts.uiGameplay != nullptr && parts.uiGameplay->m_canContinue);
    if (band == HaltBand::TapToContinue)
        Text(r, "tap to continue", 140, 1180, 800, 100, 80, kText, TextStyle::Horizontal::Center);
    // The reason comes from the glass flag alone: with no glass shown, the band names the hearts.
    if (band == HaltBand::Halted) {
        r.DrawRect(Place(0, 860, ReferenceWidth, 200), {0.35f, 0.02f, 0.08f, 0.7f});
        Text(r, "HALTED", 0, 870, ReferenceWidth, 110, 100, kText, TextStyle::Horizontal::Center);
        Text(r,
             parts.mainItemEffect != nullptr && parts.mainItemEffect->IsGlassShown() ? "you shot a glass box"
                                                                                     : "no hearts left",
             0, 975, ReferenceWidth, 70, 52, kDim, TextStyle::Horizontal::Center, false);
    }
    if (debug) {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.1f ms", static_cast<double>(frameMs));
        // A frame at 60 per second takes 16.7 ms, so red marks the ones that ran longer than that.
        Text(r, ms, 40, 1840, 400, 50, 40, frameMs > 17 ? kHeart : kDim, TextStyle::Horizontal::Left, false);
    }
}

// Depends on nothing but its arguments. The tutorial and popup tests come before the restored one,
// so an open popup hides even the tap prompt.
LevelHud::HaltBand LevelHud::HaltBandFor(bool frozen, bool tutorial, bool popupShown, bool restored) {
    if (!frozen || tutorial || popupShown) return HaltBand::None;
    return restored ? HaltBand::TapToContinue : HaltBand::Halted;
}

void LevelHud::DrawCounters(Platform::Renderer& r, const Counters& c) {
    const Vector2 out = r.OutputSize();
    m_scale = Scale(out);
    m_origin = {(out.x - ReferenceWidth * m_scale) / 2, (out.y - ReferenceHeight * m_scale) / 2};
    // In raw output pixels rather than through Place, so the strips beside or above the canvas are
    // dimmed too.
    r.DrawRect({0, 0, out.x, out.y}, {0, 0, 0, 0.35f});
    r.DrawRect(Place(120, 520, 840, 880), kPanel);
    Text(r, c.title, 120, 560, 840, 110, 90, kText, TextStyle::Horizontal::Center);
    Text(r, c.songName, 120, 670, 840, 70, 50, kDim, TextStyle::Horizontal::Center, false);
    for (int i = 0; i < 3; ++i)
        Star(r, 360 + static_cast<float>(i) * 180, 840, 70, i < c.stars ? kStarOn : kStarOff);
    Text(r, "score " + std::to_string(c.score), 120, 960, 840, 100, 80, kText, TextStyle::Horizontal::Center);
    Text(r, "coins " + std::to_string(c.coins), 120, 1070, 840, 90, 64, LevelPalette::Coin,
         TextStyle::Horizontal::Center);
    Text(r, c.nextSong ? "Enter: next song" : "close the window to quit", 120, 1250, 840, 80, 50, kDim,
         TextStyle::Horizontal::Center, false);
}

}  // namespace Quillfen::App
