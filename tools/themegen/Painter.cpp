/*
 * Computes a theme's pictures pixel by pixel from formulas and hashed noise, with no source
 * images. Each Paint function fills a Canvas of its own and returns it; they share only stateless
 * helpers, so the same arguments give the same picture. Hash feeds Noise, Noise feeds Fractal, and
 * Fractal roughens outlines and surfaces. PaintSky works in layers, where a later pass covers or
 * brightens the earlier ones, so the order of its passes matters. The tree and rock painters
 * instead work out a value that is positive inside the shape and scale it into alpha for a soft
 * edge.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::ThemeGen {

namespace {

constexpr float Pi = 3.14159265f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The edges may be given in reverse for a falling ramp, which many callers do: Smooth(0.03, 0, d)
// is 1 at d = 0, 0.5 at 0.015 and 0 from 0.03 on. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A repeatable pseudo-random value in [0, 1) for integer coordinates.
float Hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps on overflow, so large or negative coordinates still give a
    // defined, repeatable value.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result, 16777215 / 16777216, stays below 1
    // instead of rounding up to it.
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Smooth value noise, wrapping every `period` cells so tiles meet seamlessly.
float Noise(float x, float y, unsigned seed, int period = 1 << 20) {
    // floor, unlike a plain cast, rounds negative coordinates down: -0.5 belongs to cell -1 with
    // fraction 0.5. PaintRock passes negative coordinates for its moss.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The second modulo is for negative cells, as % keeps the sign: with period 8, cell -1 becomes
    // -1 + 8 = 7.
    auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    const float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums octaves of doubled frequency and halved strength, then divides by the total strength to
// stay in the 0 to 1 range. The period doubles along with the coordinates, so every octave wraps
// at the same place: 8 cells across 0..8, then 16 across 0..16. Needs at least one octave, or norm
// is zero.
float Fractal(float x, float y, unsigned seed, int octaves, int period = 1 << 20) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(x, y, seed + static_cast<unsigned>(o) * 17u, period) * amp;
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Height of the skyline above the horizon at x (0..1 across), as a share of the picture height.
float SkylineHeight(Skyline kind, float x, unsigned seed) {
    switch (kind) {
        case Skyline::City: {
            // The cast gives every x within a column the same height, which makes flat roofs.
            // Multiplying two hashes keeps most buildings low, and about 15% of the columns gain
            // an extra 0.05. A second row of 80 narrower columns shows wherever it is taller.
            const int column = static_cast<int>(x * 46);
            const float h = 0.02f + 0.09f * Hash(column, 3, seed) * Hash(column, 5, seed) +
                            (Hash(column, 7, seed) > 0.85f ? 0.05f : 0);
            const float far = 0.015f + 0.05f * Hash(static_cast<int>(x * 80), 9, seed);
            return std::max(h, far);
        }
        case Skyline::Mesas: {
            const float n = Fractal(x * 5, 0.5f, seed, 2);
            // The jump at n = 0.55 makes the cliff: Smooth is 0.5 there, so the first term leaps
            // from about 0.006 to at least 0.035 instead of sloping up.
            const float plateau = n > 0.55f ? 0.07f + 0.02f * Fractal(x * 30, 1, seed, 2) : 0.012f;
            return plateau * Smooth(0.5f, 0.6f, n) + 0.012f + 0.01f * Fractal(x * 20, 2, seed, 3);
        }
        case Skyline::Mountains: {
            // Folding the noise around 0.5 turns its midpoint into a crest of 1 with a sharp
            // crease. Squaring then narrows the peaks and widens the valleys.
            const float ridge = 1 - std::fabs(Fractal(x * 4, 0.3f, seed, 5) * 2 - 1);
            return 0.02f + 0.13f * ridge * ridge;
        }
        case Skyline::Hills:
            // The sine can take away at most 0.02, which the constant 0.02 makes up for, so the
            // hills don't sink below the horizon.
            return 0.02f + 0.045f * Fractal(x * 3, 0.7f, seed, 4) + 0.02f * std::sin(x * 9 + 1);
        case Skyline::Volcano: {
            const float d = std::fabs(x - 0.62f);
            const float cone = std::max(0.0f, 0.16f - d * 0.55f);
            // Near the centre this is 0.16 - 0.01925 = 0.14075, lower than the cone, so the min
            // below cuts the peak into a flat crater. The centre 0.62 is repeated in PaintSky for
            // the lava and the smoke, and all of them must move together.
            const float crater = d < 0.035f ? 0.16f - 0.55f * 0.035f : cone;
            return 0.015f + 0.025f * Fractal(x * 8, 0.2f, seed, 4) + std::min(cone, crater);
        }
        case Skyline::Reef:
            return 0.01f + 0.06f * std::pow(Fractal(x * 12, 0.4f, seed, 3), 2.0f);
    }
    return 0;
}

}  // namespace

Canvas PaintSky(int width, int height, const SkyLook& look) {
    Canvas c(width, height);
    const float horizon = HorizonShare * static_cast<float>(height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The volcano stands right of the middle, so the light moves left to stay clear of it.
    const float sunX = look.skyline == Skyline::Volcano ? 0.3f : 0.5f;
    const float sunY = horizon - h * 0.045f;
    const float sunR = w * (look.extra == SkyExtra::Moon ? 0.085f : 0.2f);
    for (int y = 0; y < height; ++y) {
        const float fy = static_cast<float>(y);
        for (int x = 0; x < width; ++x) {
            Rgba p;
            if (fy < horizon) {
                const float t = fy / horizon;
                // Two straight blends that both give look.middle at t = 0.55, so there is no step
                // between them.
                p = t < 0.55f ? Mix(look.top, look.middle, t / 0.55f) : Mix(look.middle, look.horizon, (t - 0.55f) / 0.45f);
            } else {
                // The factor 2.5 completes the change to look.below 40% of the way down; Smooth
                // clamps the rest.
                p = Mix(look.horizon, look.below, Smooth(0, 1, (fy - horizon) / (h - horizon) * 2.5f));
            }
            c.At(x, y) = p;
        }
    }
    // Stars, in the upper sky, fading toward the horizon.
    if (look.stars > 0) {
        for (int i = 0; i < 240; ++i) {
            // The second Hash argument picks a separate random stream for each property of star i.
            // Stars stay in the top 80% of the sky, so the fade factor below doesn't drop under
            // about 0.2.
            const float sx = Hash(i, 1, look.seed) * w, sy = Hash(i, 2, look.seed) * horizon * 0.8f;
            const float b = look.stars * (0.3f + 0.7f * Hash(i, 3, look.seed)) * (1 - sy / horizon);
            // About one star in ten becomes a 3x3 dot with dimmer neighbours; Glow drops the parts
            // that fall outside the picture.
            const int r = Hash(i, 4, look.seed) > 0.9f ? 1 : 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    c.Glow(static_cast<int>(sx) + dx, static_cast<int>(sy) + dy, {1, 1, 1, 1}, b * (dx || dy ? 0.4f : 1));
        }
    }
    // The sun or moon with its halo.
    if (look.extra == SkyExtra::Sun || look.extra == SkyExtra::SunStripes || look.extra == SkyExtra::Moon ||
        look.extra == SkyExtra::Ember) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = static_cast<float>(x) - sunX * w, dy = static_cast<float>(y) - sunY;
                const float d = std::sqrt(dx * dx + dy * dy);
                c.Glow(x, y, look.sun, 0.45f * std::exp(-d / (sunR * 1.4f)));
                // Ember has only the halo, without a disc.
                if (look.extra == SkyExtra::Ember) continue;
                // The reversed edges give 1 inside the disc and 0 outside, with a soft rim 2.4
                // pixels wide.
                float k = Smooth(sunR + 1.2f, sunR - 1.2f, d);
                if (look.extra == SkyExtra::SunStripes && dy > -sunR * 0.15f) {
                    // The retro sun: bands cut into its lower half, wider toward the bottom.
                    const float band = std::fmod((dy + sunR) / (sunR * 0.16f), 1.0f);
                    // band is the position within a stripe, counted from the top of the disc, and
                    // the share cut away grows from 0.15 at the centre to 0.65 at the bottom. At
                    // dy = 0, band is 0.25 and the pixel stays; at dy = sunR / 2 it is 0.375
                    // against a gap of 0.4, so it is cut.
                    const float gap = 0.15f + 0.5f * Clamp01(dy / sunR);
                    if (band < gap) k = 0;
                }
                const Rgba disc = look.extra == SkyExtra::Moon ? look.sun : Mix(look.sun, {1, 1, 0.85f, 1}, Clamp01(-dy / sunR));
                c.Blend(x, y, disc, k);
                if (look.extra == SkyExtra::Moon && k > 0) {
                    // Craters: soft darker patches.
                    const float n = Fractal(static_cast<float>(x) / sunR * 3, static_cast<float>(y) / sunR * 3, look.seed, 3);
                    c.Blend(x, y, {0.5f, 0.55f, 0.65f, 1}, k * Smooth(0.55f, 0.75f, n) * 0.35f);
                }
            }
    }
    if (look.extra == SkyExtra::Aurora) {
        for (int y = 0; y < static_cast<int>(horizon); ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / horizon;
                // The two sines move the centre of the band between 0.18 and 0.52 of the sky's
                // height; the band falls off around it as a bell curve.
                const float wave = 0.35f + 0.12f * std::sin(fx * 7 + 1.3f) + 0.05f * std::sin(fx * 19);
                const float band = std::exp(-std::pow((fy - wave) / 0.09f, 2.0f));
                const float curtain = 0.6f + 0.4f * Fractal(fx * 18, fy * 2, look.seed, 3);
                c.Glow(x, y, look.sun, band * curtain * 0.55f);
            }
    }
    if (look.extra == SkyExtra::Rays) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / h;
                const float u = fx - 0.5f + fy * 0.35f;
                // The max must come before the power: an even power would turn the sine's negative
                // half into extra rays. The sixth power makes them narrow, as 0.7 drops to about
                // 0.12.
                const float ray = std::pow(std::max(0.0f, std::sin(u * 23 + std::sin(u * 5) * 2)), 6.0f);
                c.Glow(x, y, look.sun, ray * 0.22f * Clamp01(1 - fy / HorizonShare));
            }
    }
    // The skyline, anti-aliased along its top, with a thin rim of light.
    for (int x = 0; x < width; ++x) {
        // Sampled at the pixel's centre, which keeps fx strictly between 0 and 1.
        const float fx = (static_cast<float>(x) + 0.5f) / w;
        const float top = horizon - SkylineHeight(look.skyline, fx, look.seed) * h;
        // Starts above the edge so that partly covered pixels are reached; Blend ignores negative
        // rows. With top = 100.3, row 99 gets cover 0 and row 100 gets 0.7. The foot runs slightly
        // past the horizon.
        for (int y = static_cast<int>(top) - 2; y < static_cast<int>(horizon) + 3 && y < height; ++y) {
            const float fy = static_cast<float>(y);
            const float cover = Clamp01(fy + 1 - top);
            // The added 1 keeps the divisor above zero where the skyline has no height. The body
            // takes on up to 35% of the horizon colour toward its foot, like haze.
            const float depth = Clamp01((fy - top) / (horizon - top + 1));
            Rgba body = Mix(look.silhouette, Mix(look.silhouette, look.horizon, 0.35f), depth);
            if (look.skyline == Skyline::City) {
                // Lit windows.
                const int wx = x / 3, wy = y / 4;
                // One pixel in each 3 by 4 cell can be a window, and about 18% of the cells are
                // lit. Hashing the cell rather than the pixel lets each one be decided on its own.
                if (x % 3 == 1 && y % 4 == 1 && Hash(wx, wy, look.seed + 5) > 0.82f && fy > top + 2)
                    body = Mix(body, look.rim, 0.8f);
            }
            if (look.skyline == Skyline::Volcano) {
                const float d = std::fabs(fx - 0.62f);
                if (d < 0.04f) body = Mix(body, look.rim, Clamp01(1 - (fy - top) / (h * 0.03f)) * 0.9f);
                // Lava runs down the slope.
                if (std::fabs(std::sin(fx * 90 + fy * 0.02f)) < 0.05f && d < 0.2f) body = Mix(body, look.rim, 0.5f);
            }
            c.Blend(x, y, body, cover);
            if (fy < top + 1.5f) c.Glow(x, y, look.rim, 0.35f * cover);
        }
    }
    if (look.extra == SkyExtra::Ember) {
        // Smoke from the crater and embers in the air.
        for (int y = 0; y < static_cast<int>(horizon); ++y)
            for (int x = 0; x < width; ++x) {
                const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / horizon;
                // fy is 1 at the horizon and 0 at the top, so as the smoke rises its centre drifts
                // from 0.62 to 0.82 and its width grows from 0.05 to 0.25. This pass comes after
                // the skyline, so the smoke also darkens the mountain.
                const float plume = std::exp(-std::pow((fx - 0.62f - (1 - fy) * 0.2f) / (0.05f + (1 - fy) * 0.2f), 2.0f));
                const float n = Fractal(fx * 6, fy * 4, look.seed, 4);
                c.Blend(x, y, {0.08f, 0.05f, 0.06f, 1}, plume * n * 0.7f * Smooth(0.0f, 0.4f, fy));
            }
        for (int i = 0; i < 120; ++i) {
            const int ex = static_cast<int>(Hash(i, 11, look.seed) * w);
            const int ey = static_cast<int>(Hash(i, 12, look.seed) * horizon);
            c.Glow(ex, ey, look.rim, 0.5f + 0.5f * Hash(i, 13, look.seed));
        }
    }
    return c;
}

Canvas PaintGround(int size, GroundKind kind, Rgba base, Rgba line, unsigned seed) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s, v = (static_cast<float>(y) + 0.5f) / s;
            // The tile spans 8 noise cells with a period of 8, so opposite edges match. Changing
            // the scale without the period would leave a visible seam.
            const float n = Fractal(u * 8, v * 8, seed, 4, 8);
            Rgba p = Mix(base, Mix(base, {0, 0, 0, 1}, 0.4f), n * 0.6f);
            switch (kind) {
                case GroundKind::Grid: {
                    // Distance to the nearest tile edge: each tile paints half of a grid line, and
                    // its neighbour paints the other half.
                    const float d = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
                    // Close to the edge the weight nears 1 + 0.25 = 1.25. Mix doesn't clamp, so
                    // the colour goes past line there and is limited only when it is encoded.
                    p = Mix(base, line, Smooth(0.03f, 0.0f, d) + 0.25f * std::exp(-d / 0.06f));
                    break;
                }
                case GroundKind::Sand: {
                    // Both sines make whole numbers of waves across the tile, 2 along u and 6
                    // along v, so the ripples join up with the next tile.
                    const float ripple = std::sin((v + 0.08f * std::sin(u * 2 * Pi * 2)) * 2 * Pi * 6);
                    p = Mix(p, line, Smooth(0.6f, 1.0f, ripple) * 0.35f);
                    break;
                }
                case GroundKind::Snow:
                    p = Mix(p, line, Smooth(0.55f, 0.8f, Fractal(u * 16, v * 16, seed + 3, 2, 16)) * 0.4f);
                    break;
                case GroundKind::Grass: {
                    // The much larger scale along u stretches the noise into thin upright streaks.
                    const float blades = Fractal(u * 32, v * 6, seed + 5, 2, 32);
                    p = Mix(p, line, Smooth(0.55f, 0.85f, blades) * 0.45f);
                    break;
                }
                case GroundKind::Lava: {
                    // Cracks: where two noise fields meet, a glowing seam.
                    const float crack = std::fabs(Fractal(u * 4, v * 4, seed + 7, 4, 4) - 0.5f);
                    p = Mix(p, line, Smooth(0.03f, 0.0f, crack));
                    p = Mix(p, line, 0.25f * std::exp(-crack / 0.04f));
                    break;
                }
                case GroundKind::Seabed: {
                    // The same contour trick as for lava, but softer and at half strength.
                    const float caustic = std::fabs(Fractal(u * 6, v * 6, seed + 9, 3, 6) - 0.5f);
                    p = Mix(p, line, Smooth(0.05f, 0.0f, caustic) * 0.5f);
                    break;
                }
            }
            c.At(x, y) = p;
        }
    return c;
}

Canvas PaintFlash(int width, int height, Rgba colour) {
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = std::min(static_cast<float>(x), w - 1 - static_cast<float>(x)) / w;
            const float dy = std::min(static_cast<float>(y), h - 1 - static_cast<float>(y)) / h;
            // The factor 0.5625 is 9/16: in a 1600 by 900 picture, 90 pixels from the top and 90
            // pixels from the side both give d = 0.05625. The alpha falls from 0.85 at the border
            // to about 0.31 at d = 0.045.
            const float d = std::min(dx * 1.0f, dy * 0.5625f);
            Rgba p = colour;
            p.a = 0.85f * std::exp(-d / 0.045f);
            c.At(x, y) = p;
        }
    return c;
}

Canvas PaintGlow(int size) {
    Canvas c(size, size);
    const float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - r) / r, dy = (static_cast<float>(y) + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float core = Smooth(0.35f, 0.0f, d);
            // The clamp keeps the base from going negative in the corners, where d exceeds 1; a
            // fractional power of a negative number is NaN. The colour is plain white, so the
            // shape lies in the alpha alone.
            const float halo = std::pow(Clamp01(1 - d), 2.2f);
            c.At(x, y) = {1, 1, 1, Clamp01(halo * 0.75f + core * 0.5f)};
        }
    return c;
}

Canvas PaintGate(int width, int height, Rgba colour) {
    Canvas c(width, height);
    const float h = static_cast<float>(height), w = static_cast<float>(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / h, u = (static_cast<float>(x) + 0.5f) / w;
            // A curtain of light: strongest at its foot, a bright line across, fading to the top.
            const float foot = Smooth(1.0f, 0.55f, v);
            // v counts down from the top here, unlike in the tree, post and rock painters, so 0.82
            // is near the bottom.
            const float line = std::exp(-std::pow((v - 0.82f) / 0.035f, 2.0f));
            const float stripes = 0.75f + 0.25f * std::sin(u * 2 * Pi * 18);
            const float ends = Smooth(0.0f, 0.04f, u) * Smooth(1.0f, 0.96f, u);
            Rgba p = Mix(colour, {1, 1, 1, 1}, line * 0.7f);
            // The line is added outside the foot and stripe factors, so it runs unbroken across
            // the gate. The side fades and the vertical fade, which leaves a quarter at the very
            // top, apply to both.
            p.a = Clamp01((0.55f * foot * stripes + line) * ends * (0.25f + 0.75f * v));
            c.At(x, y) = p;
        }
    return c;
}

Canvas PaintTree(int width, int height, TreeKind kind, unsigned seed) {
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;  // -1..1 across
            const float v = 1 - (static_cast<float>(y) + 0.5f) / h;     // 0 at the foot, 1 at the top
            float inside = 0;  // signed distance-ish: > 0 inside
            switch (kind) {
                case TreeKind::Tower: {
                    // A skyscraper with a spire and stepped top.
                    const float bodyW = v < 0.78f ? 0.55f : (v < 0.88f ? 0.38f : 0.06f);
                    inside = (bodyW - std::fabs(u)) * 8;
                    if (v > 0.98f) inside = -1;
                    break;
                }
                case TreeKind::Palm: {
                    const float bend = 0.25f * v * v;
                    float trunk = 0.06f - std::fabs(u - bend);
                    float crown = -1;
                    for (int f = 0; f < 7; ++f) {
                        const float a = static_cast<float>(f) / 7 * 2 * Pi + 0.4f;
                        const float cx = bend, cy = 0.8f;
                        const float dx = u - cx, dy = (v - cy) * 2;
                        // Rotates the pixel into the frond's own axes. The squared term bends the
                        // frond into a curve, and its half-width tapers from 0.08 at the centre to
                        // nothing at 0.85. Taking the max over fronds and trunk joins them into
                        // one shape, with -1 standing for outside.
                        const float along = dx * std::cos(a) + dy * std::sin(a);
                        const float across = -dx * std::sin(a) + dy * std::cos(a) + along * along * 0.5f;
                        if (along > 0 && along < 0.85f) crown = std::max(crown, 0.08f * (1 - along / 0.85f) - std::fabs(across));
                    }
                    if (v > 0.82f) trunk = -1;
                    inside = std::max(trunk, crown) * 20;
                    break;
                }
                case TreeKind::Pine: {
                    // A sawtooth that restarts 4.5 times over the height, making the notched edge;
                    // the outline as a whole narrows to nothing at the top.
                    const float tiers = std::fmod(v * 4.5f, 1.0f);
                    const float width = (1 - v) * 0.9f * (0.55f + 0.45f * tiers);
                    inside = (width - std::fabs(u)) * 10;
                    if (v < 0.08f) inside = (0.08f - std::fabs(u)) * 10;
                    break;
                }
                case TreeKind::Round: {
                    const float trunk = v < 0.4f ? 0.07f - std::fabs(u) : -1;
                    const float n = Fractal(u * 3 + 5, v * 3, seed, 3);
                    // A squashed circle whose edge the noise moves by up to 0.06. Its lower end is
                    // near v = 0.28, so the trunk, which stops at 0.4, ends hidden inside it.
                    const float crown = 0.55f + 0.12f * (n - 0.5f) - std::sqrt(u * u + std::pow((v - 0.62f) * 1.6f, 2.0f));
                    inside = std::max(trunk, crown) * 12;
                    break;
                }
                case TreeKind::Spire: {
                    // A jagged dead tree: a trunk with crooked branches.
                    const float lean = 0.1f * std::sin(v * 6);
                    float body = (0.09f * (1 - v) + 0.015f) - std::fabs(u - lean);
                    for (int b = 0; b < 4; ++b) {
                        // Four branches start at heights 0.35, 0.5, 0.65 and 0.8, alternating
                        // sides, each shorter than the one below and rising as it goes outwards.
                        const float by = 0.35f + 0.15f * static_cast<float>(b);
                        const float dir = b % 2 == 0 ? 1.0f : -1.0f;
                        const float along = (u - lean) * dir;
                        if (along > 0 && along < 0.6f - 0.1f * static_cast<float>(b))
                            body = std::max(body, 0.025f - std::fabs(v - by - along * 0.6f));
                    }
                    inside = body * 25;
                    break;
                }
                case TreeKind::Kelp: {
                    // The seed shifts the phase of the sway, so different seeds bend the stem
                    // differently.
                    const float sway = 0.18f * std::sin(v * 7 + static_cast<float>(seed));
                    float stem = 0.05f - std::fabs(u - sway);
                    for (int l = 0; l < 9; ++l) {
                        const float ly = 0.1f + 0.1f * static_cast<float>(l);
                        const float dir = l % 2 == 0 ? 1.0f : -1.0f;
                        const float dx = (u - sway) * dir, dy = v - ly;
                        // A slanted ellipse set 0.16 to one side of the stem; nine of them
                        // alternate from v = 0.1 to 0.9.
                        const float leaf = 0.07f - std::sqrt(std::pow(dx - 0.16f, 2.0f) * 1.2f + std::pow(dy - dx * 0.4f, 2.0f) * 14);
                        stem = std::max(stem, leaf);
                    }
                    if (v > 0.97f) stem = -1;
                    inside = stem * 20;
                    break;
                }
            }
            // Scaling by the width keeps the soft edge equally wide in pixels at any size. For a
            // tower one pixel is 2 / w in u, so inside changes by 16 / w and cover by 0.5: the
            // edge takes two pixels.
            const float cover = Clamp01(inside * 0.5f * w / 16);
            if (cover <= 0) continue;
            // Lighter toward the top and on the lit side, so a tint keeps some form.
            const float light = 0.62f + 0.3f * v + 0.08f * u;
            Rgba p{light, light, light, cover};
            if (kind == TreeKind::Tower && (x % 6 == 2 || x % 6 == 3) && y % 8 < 3 && Hash(x / 6, y / 8, seed) > 0.45f)
                p = {1, 1, 0.9f, cover};
            c.At(x, y) = p;
        }
    return c;
}

Canvas PaintPost(int width, int height, PostKind kind) {
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;
            const float v = 1 - (static_cast<float>(y) + 0.5f) / h;
            float body = 0, glow = 0;
            auto light = [&](float cx, float cy, float r, float sx = 1) {
                // One pixel counts 2 / w in u but 1 / w in the scaled v term, so with sx = 1 a
                // light is twice as tall as it is wide; sx = 2 would make it round. Lights combine
                // by max, so overlapping ones don't add up.
                const float d = std::sqrt(std::pow((u - cx) * sx, 2.0f) + std::pow((v - cy) * h / w, 2.0f));
                glow = std::max(glow, std::exp(-d / r));
            };
            switch (kind) {
                case PostKind::NeonPole:
                    body = Smooth(0.12f, 0.06f, std::fabs(u)) * (v < 0.96f ? 1.0f : 0.0f);
                    light(0, 0.6f, 0.35f, 2.5f);
                    glow = std::max(glow, Smooth(0.3f, 0.0f, std::fabs(u)) * (v > 0.1f && v < 0.95f ? 0.7f : 0.0f));
                    break;
                case PostKind::Lantern:
                    body = Smooth(0.08f, 0.04f, std::fabs(u)) * (v < 0.82f ? 1.0f : 0.0f);
                    light(0, 0.86f, 0.18f);
                    break;
                case PostKind::Crystal: {
                    // A diamond with half-width 0.45 at v = 0.45, narrowing to a point near the
                    // foot and near v = 0.9.
                    const float shape = (0.45f * (1 - std::fabs(v - 0.45f) * 2.2f)) - std::fabs(u);
                    body = Clamp01(shape * 12);
                    light(0, 0.45f, 0.3f);
                    break;
                }
                case PostKind::Firefly:
                    light(0.2f, 0.7f, 0.08f);
                    light(-0.3f, 0.45f, 0.06f);
                    light(0.1f, 0.25f, 0.07f);
                    break;
                case PostKind::Torch:
                    body = Smooth(0.1f, 0.05f, std::fabs(u)) * (v < 0.78f ? 1.0f : 0.0f);
                    light(0, 0.86f, 0.16f, 1.3f);
                    break;
                case PostKind::Jelly: {
                    const float bell = 0.5f - std::sqrt(u * u + std::pow((v - 0.75f) * 2.2f, 2.0f));
                    // Cutting the ellipse off below 0.7 leaves a dome. The tentacles reach up to
                    // 0.72, so they overlap it without a gap.
                    body = Clamp01(bell * 10) * (v > 0.7f ? 1.0f : 0.0f) * 0.7f;
                    const float tentacles = std::fabs(std::sin(u * 9 + v * 6)) < 0.2f && v < 0.72f && v > 0.15f ? 0.5f : 0.0f;
                    body = std::max(body, tentacles * Smooth(0.5f, 0.3f, std::fabs(u)));
                    light(0, 0.78f, 0.3f);
                    break;
                }
            }
            const float a = Clamp01(body * 0.9f + glow * 0.95f);
            // The exponential never quite reaches zero, so the faintest pixels are left fully
            // clear.
            if (a <= 0.002f) continue;
            // Brightness follows how much of the alpha comes from light: a part with body alone is
            // 0.45 grey, while pure glow reaches 1.
            const float bright = Clamp01(0.45f + 0.55f * glow / std::max(a, 1e-3f));
            c.At(x, y) = {bright, bright, bright, a};
        }
    return c;
}

Canvas PaintRock(int width, int height, RockKind kind, unsigned seed) {
    Canvas c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;
            const float v = 1 - (static_cast<float>(y) + 0.5f) / h;
            const float n = Fractal(u * 2 + 3, v * 2, seed, 4);
            float outline = 0;
            switch (kind) {
                // Every outline is measured from v = 0, so the rocks sit on the picture's bottom
                // edge. This one has a flat top near v = 0.7 / 1.2 = 0.58, which the noise moves
                // in or out.
                case RockKind::Block: outline = 0.7f - std::max(std::fabs(u) * 0.8f + v * 0.3f, v * 1.2f) + (n - 0.5f) * 0.3f; break;
                case RockKind::Sandstone: outline = 0.65f - std::max(std::fabs(u) * 0.9f, v * 1.1f + std::fabs(u) * 0.3f) + (n - 0.5f) * 0.35f; break;
                case RockKind::Ice: outline = 0.8f - (std::fabs(u) + v * 0.9f) + (n - 0.5f) * 0.25f; break;
                case RockKind::Mossy: outline = 0.75f - std::sqrt(u * u + v * v * 1.5f) + (n - 0.5f) * 0.3f; break;
                case RockKind::Basalt: outline = 0.72f - std::sqrt(u * u * 0.9f + v * v * 1.6f) - std::fabs(u) * 0.15f + (n - 0.5f) * 0.45f; break;
                case RockKind::Coral: {
                    const float branches = std::fabs(std::sin(u * 7 + n * 3)) * (1 - v);
                    // A branch shows only where branches exceeds 0.5, so none rises above half the
                    // height; the low mound fills in between them.
                    outline = std::max(0.6f - std::sqrt(u * u + v * v * 2.5f), branches * 0.5f - 0.25f + (v < 0.9f ? 0.0f : -1.0f));
                    break;
                }
            }
            const float cover = Clamp01(outline * 0.5f * w / 6);
            if (cover <= 0) continue;
            // Lit from the upper left; facets show as steps of the noise.
            float shade = 0.55f + 0.35f * (v * 0.6f - u * 0.4f) + 0.25f * (std::floor(n * 6) / 6 - 0.5f);
            if (kind == RockKind::Mossy && v > 0.3f) shade += 0.15f * Smooth(0.5f, 0.7f, Fractal(u * 8, v * 8, seed + 1, 2));
            // The narrow range 0.45 to 0.5 makes almost hard-edged bright streaks across the ice.
            if (kind == RockKind::Ice) shade += 0.25f * Smooth(0.45f, 0.5f, std::fabs(std::sin(u * 5 + v * 3)));
            shade = Clamp01(shade);
            c.At(x, y) = {shade, shade, shade, cover};
        }
    return c;
}

Canvas PaintIntro(int size, Rgba colour) {
    Canvas c(size, size);
    const float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - r) / r, dy = (static_cast<float>(y) + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float ring = std::exp(-std::pow((d - 0.82f) / 0.05f, 2.0f)) + 0.5f * std::exp(-std::pow((d - 0.7f) / 0.015f, 2.0f));
            // The sine of 12 times the angle peaks 24 times in absolute value around the circle,
            // giving 24 short ticks just outside the main ring.
            const float ticks = std::fabs(std::sin(std::atan2(dy, dx) * 12)) > 0.9f && d > 0.9f && d < 0.98f ? 0.8f : 0.0f;
            // Only the main ring exceeds 0.6, so its core turns up to 40% white while the thin
            // inner ring, at about 0.5, keeps the plain colour.
            Rgba p = Mix(colour, {1, 1, 1, 1}, Clamp01(ring - 0.6f));
            p.a = Clamp01(ring + ticks);
            c.At(x, y) = p;
        }
    return c;
}

}  // namespace Quillfen::ThemeGen
