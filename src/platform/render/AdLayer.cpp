/*
 * Draws the ads AdService currently presents over what the renderer has already drawn, and turns
 * pointer events into presses on them. Drawing and hit testing take their rectangles from the same
 * two functions, FullScreenLayout and BannerRect, so both need the same output size or taps miss
 * what is on screen. Rectangles are in pixels from the top left, whereas pointer positions count y
 * upwards and are flipped first. A full-screen ad is modal: it is drawn after the banners and
 * asked before them. m_pressOnAd carries a press from its start to its release, even if the ad
 * goes away in between.
 */
#include "platform/render/AdLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/TextureCache.h"
#include "platform/services/AdService.h"

namespace Quillfen::Platform {
namespace {

constexpr Color kShade{0.02f, 0.02f, 0.06f, 0.94f};
constexpr Color kCard{0.11f, 0.10f, 0.20f, 1};
constexpr Color kText{0.96f, 0.95f, 1, 1};
constexpr Color kDim{0.70f, 0.68f, 0.82f, 1};
constexpr Color kBadge{0.98f, 0.78f, 0.20f, 1};
constexpr Color kPlay{0.26f, 0.84f, 0.62f, 1};
constexpr Color kRing{0.98f, 0.36f, 0.58f, 1};

// Two colours per accent, so every song's tile looks its own.
constexpr Color kAccents[][2] = {
    {{0.93f, 0.28f, 0.55f, 1}, {0.35f, 0.16f, 0.72f, 1}}, {{0.20f, 0.70f, 0.95f, 1}, {0.10f, 0.22f, 0.55f, 1}},
    {{0.98f, 0.62f, 0.20f, 1}, {0.78f, 0.18f, 0.30f, 1}}, {{0.30f, 0.88f, 0.55f, 1}, {0.08f, 0.38f, 0.45f, 1}},
    {{0.72f, 0.50f, 0.98f, 1}, {0.22f, 0.12f, 0.42f, 1}}, {{0.98f, 0.85f, 0.30f, 1}, {0.62f, 0.30f, 0.12f, 1}},
};

// All four edges count as inside, so a point on a border shared by two rectangles hits both and
// the caller's test order decides.
bool Inside(const PixelRect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

TextStyle Style(float size, bool bold, TextStyle::Horizontal h = TextStyle::Horizontal::Center,
                TextStyle::Vertical v = TextStyle::Vertical::Middle) {
    TextStyle s;
    s.pixelSize = size;
    s.bold = bold;
    s.horizontal = h;
    s.vertical = v;
    s.wrap = true;
    return s;
}

// Takes the first byte of each of the first two words, upper-cased: "night drive home" gives "ND".
// Repeated spaces add nothing, and an empty or all-space title gives "?".
std::string Initials(const std::string& title) {
    std::string out;
    bool start = true;
    for (char c : title) {
        if (c == ' ') {
            start = true;
        } else if (start && out.size() < 2) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        } else {
            start = false;
        }
    }
    return out.empty() ? "?" : out;
}

// Two triangles share the diagonal from top left to bottom right. Colour is set per vertex, so the
// blend runs vertically only.
void Gradient(Renderer& r, const PixelRect& box, Color top, Color bottom) {
    r.DrawTriangles({
        {{box.x, box.y}, top, {}},
        {{box.x + box.w, box.y}, top, {}},
        {{box.x + box.w, box.y + box.h}, bottom, {}},
        {{box.x, box.y}, top, {}},
        {{box.x + box.w, box.y + box.h}, bottom, {}},
        {{box.x, box.y + box.h}, bottom, {}},
    });
}

// Rounds up, so a countdown shows 1 until it has run out: 4.2 gives "5". The small subtraction
// keeps floating-point residue from adding a second, so 5.0000001 still gives "5".
std::string Seconds(double s) {
    return std::to_string(static_cast<int>(std::ceil(s - 1e-6)));
}

// A filled disc, or the part of it swept clockwise from the top (a countdown ring's fill).
void Pie(Renderer& r, Vector2 c, float radius, Color color, float amount = 1) {
    constexpr int kSegments = 48;
    constexpr float kTau = 6.2831853f;
    // Segments scale with the swept part, so an edge spans at most 7.5 degrees: a full disc uses
    // 48, a quarter 12. The angles below use amount as passed, so callers keep it at 1 or less.
    const int n = std::max(1, static_cast<int>(std::ceil(kSegments * std::clamp(amount, 0.0f, 1.0f))));
    if (amount <= 0) return;
    std::vector<Vertex> v;
    v.reserve(n * 3);
    for (int i = 0; i < n; ++i) {
        const float a0 = kTau * amount * i / n, a1 = kTau * amount * (i + 1) / n;
        v.push_back({c, color, {}});
        // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, as y grows
        // downwards.
        v.push_back({{c.x + radius * std::sin(a0), c.y - radius * std::cos(a0)}, color, {}});
        v.push_back({{c.x + radius * std::sin(a1), c.y - radius * std::cos(a1)}, color, {}});
    }
    r.DrawTriangles(v);
}

Vector2 Centre(const PixelRect& b) {
    return {b.x + b.w / 2, b.y + b.h / 2};
}

}  // namespace

AdLayer::Layout AdLayer::FullScreenLayout(Vector2 output) {
    Layout l;
    // The card is limited by both output sides, then to a height of 1.6 widths. A 1000 x 2000
    // output gives 880 x 1408; 1920 x 1080 gives 669.6 x 928.8.
    const float w = std::min(output.x * 0.88f, output.y * 0.62f);
    const float h = std::min(output.y * 0.86f, w * 1.6f);
    l.card = {(output.x - w) / 2, (output.y - h) / 2, w, h};
    const float pad = w * 0.07f;
    const float top = l.card.y + h * 0.13f;
    // The cap on height keeps the stack clear of the play button: 0.13 + 0.46 + 0.03 + 0.09 + 0.06
    // ends the subtitle at 0.77 of the card at the latest, and the button starts at 0.83.
    const float pic = std::min(w - 2 * pad, h * 0.46f);
    l.picture = {l.card.x + (w - pic) / 2, top, pic, pic};
    l.title = {l.card.x + pad, top + pic + h * 0.03f, w - 2 * pad, h * 0.09f};
    l.subtitle = {l.card.x + pad, l.title.y + l.title.h, w - 2 * pad, h * 0.06f};
    l.play = {l.card.x + w * 0.2f, l.card.y + h - h * 0.17f, w * 0.6f, h * 0.1f};
    const float c = h * 0.075f;
    l.close = {l.card.x + w - pad * 0.5f - c, l.card.y + pad * 0.5f, c, c};
    l.status = {l.card.x + pad, l.card.y + pad * 0.5f, w - 2 * pad - c, c};
    l.badge = {l.card.x + pad * 0.5f, l.card.y + pad * 0.5f, c * 1.1f, c * 0.7f};
    return l;
}

// Only the width is cut to the output; the height is taken as given. A 320 x 50 bottom banner on a
// 400 x 800 output lands at x 40, y 750.
PixelRect AdLayer::BannerRect(const BannerPresentation& banner, Vector2 output) {
    const float w = std::min<float>(static_cast<float>(banner.widthPixels), output.x);
    const float h = static_cast<float>(banner.heightPixels);
    const float y = banner.position == BannerPosition::Top ? 0 : output.y - h;
    return {(output.x - w) / 2, y, w, h};
}

// Uses the creative's texture when it names one and the cache returns it; otherwise paints a tile
// from the accent and title, so the box is never left blank.
void AdLayer::DrawPicture(Renderer& r, const HouseAdCreative& creative, const PixelRect& box) {
    if (SDL_Texture* texture = creative.pictureName.empty() ? nullptr : m_textures.Get(creative.pictureName)) {
        r.DrawImage(texture, box, Color::White());
        return;
    }
    // The remainder keeps any accent within the table: with six pairs, accent 7 uses the second.
    const auto& pair = kAccents[creative.accent % std::size(kAccents)];
    Gradient(r, box, pair[0], pair[1]);
    // Rings like a record's grooves, then the song's initials on the label.
    const Vector2 centre{box.x + box.w / 2, box.y + box.h / 2};
    // Largest disc first, radii 0.44 down to 0.23 of the width. Being translucent, they add up and
    // darken towards the middle; the label of radius 0.2 then covers the centre.
    for (int i = 0; i < 4; ++i) {
        const float radius = box.w * (0.44f - 0.07f * i);
        Pie(r, centre, radius, {0, 0, 0, 0.10f + 0.06f * i});
    }
    const float label = box.w * 0.2f;
    Pie(r, centre, label, pair[0]);
    r.DrawText(Initials(creative.title), Style(box.h * 0.16f, true), {centre.x - label, centre.y - label, label * 2, label * 2},
               kText);
}

void AdLayer::DrawFullScreen(Renderer& r, const AdPresentation& ad, Vector2 output) {
    const Layout l = FullScreenLayout(output);
    r.DrawRect({0, 0, output.x, output.y}, kShade);
    r.DrawRect(l.card, kCard);
    DrawPicture(r, ad.creative, l.picture);
    r.DrawText(ad.creative.title, Style(l.title.h * 0.62f, true), l.title, kText);
    std::string byline = ad.creative.subtitle;
    if (!ad.creative.musicResource.empty()) byline += byline.empty() ? "Preview playing" : "  \u00b7  preview playing";
    r.DrawText(byline, Style(l.subtitle.h * 0.55f, false), l.subtitle, kDim);
    r.DrawRect(l.play, kPlay);
    r.DrawText("PLAY THE SONG", Style(l.play.h * 0.34f, true), l.play, {0.05f, 0.10f, 0.08f, 1});
    r.DrawRect(l.badge, kBadge);
    r.DrawText("AD", Style(l.badge.h * 0.62f, true), l.badge, {0.15f, 0.10f, 0, 1});
    // Narrower than the layout's status box, so the text starts 0.3 badge widths after the badge
    // and stops 0.2 before the close button.
    const PixelRect status{l.badge.x + l.badge.w * 1.3f, l.status.y, l.close.x - l.badge.x - l.badge.w * 1.5f,
                           l.status.h};
    std::string text;
    if (ad.format == AdFormat::Rewarded) {
        text = ad.rewardEarned ? "Reward earned" : "Reward in " + Seconds(ad.rewardIn) + " s";
        // The time left as a bar under the card's top edge.
        const double total = ad.elapsed + ad.rewardIn;
        // Elapsed plus remaining is the whole wait: 12 s watched with 18 s to go fills 0.4 of the
        // bar. Testing total first avoids a division by zero.
        const float done = ad.rewardEarned || total <= 0 ? 1.0f : static_cast<float>(ad.elapsed / total);
        r.DrawRect({l.card.x, l.card.y + l.card.h * 0.105f, l.card.w, 6}, {1, 1, 1, 0.15f});
        r.DrawRect({l.card.x, l.card.y + l.card.h * 0.105f, l.card.w * done, 6}, kBadge);
    } else if (ad.closeAvailableIn > 0) {
        text = "Close in " + Seconds(ad.closeAvailableIn);
    }
    if (ad.nonPersonalised) text += text.empty() ? "Non-personalised" : "  \u00b7  non-personalised";
    r.DrawText(text, Style(status.h * 0.42f, false, TextStyle::Horizontal::Left), status, kText);
    // Independent of the format, so a rewarded ad shows this countdown as well as its reward bar.
    if (ad.closeAvailableIn > 0) {
        // Countdown ring to the close button.
        const double total = ad.elapsed + ad.closeAvailableIn;
        const float left = total > 0 ? static_cast<float>(ad.closeAvailableIn / total) : 0;
        // The order makes the ring: a faint full disc, the coloured part still left, then a
        // card-coloured disc that hides all but the outer 0.12 of the button's width.
        Pie(r, Centre(l.close), l.close.w / 2, {1, 1, 1, 0.15f});
        Pie(r, Centre(l.close), l.close.w / 2, kRing, left);
        Pie(r, Centre(l.close), l.close.w * 0.38f, kCard);
        r.DrawText(Seconds(ad.closeAvailableIn), Style(l.close.h * 0.5f, true), l.close, kText);
    } else {
        Pie(r, Centre(l.close), l.close.w / 2, {1, 1, 1, 0.9f});
        r.DrawText("\u2715", Style(l.close.h * 0.55f, true), l.close, kCard);
    }
}

// Everything is sized from the banner's height. At 320 x 50 the picture spans x 6 to 44, the badge
// 50 to 75, the title 81 to 234 and the play button 240 to 310.
void AdLayer::DrawBanner(Renderer& r, const BannerPresentation& banner, Vector2 output) {
    const PixelRect box = BannerRect(banner, output);
    if (box.h <= 0 || box.w <= 0) return;
    const auto& pair = kAccents[banner.creative.accent % std::size(kAccents)];
    Gradient(r, box, Color::Lerp(kCard, pair[1], 0.5f), kCard);
    const float pad = box.h * 0.12f;
    DrawPicture(r, banner.creative, {box.x + pad, box.y + pad, box.h - 2 * pad, box.h - 2 * pad});
    const PixelRect badge{box.x + box.h, box.y + pad, box.h * 0.5f, box.h * 0.32f};
    r.DrawRect(badge, kBadge);
    r.DrawText("AD", Style(badge.h * 0.7f, true), badge, {0.15f, 0.10f, 0, 1});
    const PixelRect play{box.x + box.w - box.h * 1.6f, box.y + pad * 1.5f, box.h * 1.4f, box.h - 3 * pad};
    r.DrawText(banner.creative.title, Style(box.h * 0.34f, true, TextStyle::Horizontal::Left),
               {badge.x + badge.w + pad, box.y, play.x - badge.x - badge.w - 2 * pad, box.h}, kText);
    r.DrawRect(play, kPlay);
    r.DrawText("PLAY", Style(play.h * 0.5f, true), play, {0.05f, 0.10f, 0.08f, 1});
}

void AdLayer::Draw(Renderer& renderer) {
    const Vector2 output = renderer.OutputSize();
    // Banners go first, so the full-screen ad's shade covers them.
    for (const BannerPresentation& banner : AdService::Banners()) DrawBanner(renderer, banner, output);
    if (auto ad = AdService::Presentation()) DrawFullScreen(renderer, *ad, output);
}

// Returns true when the event belongs to an ad and must not reach the game.
bool AdLayer::HandlePointer(const PointerEvent& event, Vector2 output) {
    const Vector2 p{event.position.x, output.y - event.position.y};  // top-left origin
    // The keyboard's taps and steering never click an ad, but do not reach the game under one.
    if (event.source == PointerEvent::Source::Keyboard) return AdService::Presentation().has_value();
    if (auto ad = AdService::Presentation()) {
        const Layout l = FullScreenLayout(output);
        // Remembering the start means that releasing a touch begun before the ad appeared presses
        // nothing. Where the press began on the ad is not kept; the release point alone picks the
        // button.
        if (event.phase == PointerEvent::Phase::Began) m_pressOnAd = true;
        if (event.phase == PointerEvent::Phase::Ended && m_pressOnAd) {
            m_pressOnAd = false;
            if (Inside(l.close, p)) {
                AdService::PressClose();
            } else if (Inside(l.play, p) || Inside(l.picture, p)) {
                AdService::PressAd();
            }
        }
        return true;  // modal: nothing under the ad is touched
    }
    // A release that ends a press begun on the ad belongs to the ad too.
    if (m_pressOnAd) {
        if (event.phase == PointerEvent::Phase::Ended) m_pressOnAd = false;
        return true;
    }
    for (const BannerPresentation& banner : AdService::Banners()) {
        if (!Inside(BannerRect(banner, output), p)) continue;
        // The banner takes every phase over it, but only the release counts as a press.
        if (event.phase == PointerEvent::Phase::Ended) AdService::PressBanner(banner.position);
        return true;
    }
    return false;
}

}  // namespace Quillfen::Platform
