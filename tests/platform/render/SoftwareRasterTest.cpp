/*
 * Checks SoftwareRaster in two ways: pixel for pixel against SDL's software renderer, and on its
 * own against counts, known colours or a second run. The fixture holds a target for each side, an
 * SDL surface and a plain vector, and SetUp() paints both with one background; tests that loop
 * over cases call it again to start afresh. Texture() makes SDL's copy of the test picture, Draw()
 * sends the same vertices to both sides, and Differences() counts the pixels that disagree.
 * Drawing is ended with SDL_RenderFlush on SDL's side and Finish on the other before pixels are
 * read.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/SoftwareRaster.h"

using Quillfen::Platform::SoftwareRaster;

namespace {

// Several tests write out coordinates that rely on this size, such as the 64 x 32 enlargement
// whose last column is 63, so a change here means reworking those.
constexpr int kW = 64, kH = 48;
// Differences() and Covered() mask off the top byte, but the shared-edge, clip and thread tests
// compare all 32 bits with this value.
constexpr std::uint32_t kBackground = 0xff203040;

// unique_ptr calls its deleter only for a non-null pointer, so none of these three needs a check
// of its own.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// A picture of 16 x 8 texels, every texel different, some see-through.
std::vector<std::uint32_t> Texels() {
    std::vector<std::uint32_t> texels(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Alpha has three cases, tried in order: 0 where x + y is a multiple of 5, else 255
            // where x * 37 + y * 11 is even, else 60 + 10 * x, which is at most 210 and so fits
            // its byte. Texel (1, 0) has the odd sum 37 and gets 70; texel (15, 7) has 632 and
            // gets 255.
            const std::uint32_t a = (x + y) % 5 == 0 ? 0 : (x * 37 + y * 11) % 2 == 0 ? 255 : 60 + 10 * x;
            // Red depends on x alone and green on y alone, which is what makes each texel differ
            // from the others. Red reaches 240 and green 224, so neither spills into the byte
            // above. Texel (1, 0) comes out as 0x461000f7.
            texels[y * 16 + x] = a << 24 | static_cast<std::uint32_t>(x * 16) << 16 | static_cast<std::uint32_t>(y * 32) << 8 |
                                 static_cast<std::uint32_t>(255 - x * 8);
        }
    return texels;
}

// The defaults, opaque white and texture coordinates 0, let untextured shapes leave out the
// coordinates.
SDL_Vertex V(float x, float y, SDL_Color c = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

// The same drawing by SDL's software renderer (onto a surface in the output's format) and by
// SoftwareRaster, from the same background.
class SoftwareRasterTest : public ::testing::Test {
protected:
    // The test framework runs this before each test, and tests with loops call it again per case,
    // so whatever a case changes on either side has to be put back here. The picture's layout is
    // not: Texture() sets that.
    void SetUp() override {
        // This format has 32 bits a pixel but no alpha, with red, green and blue at the same bits
        // as in `ours`, so the two can be compared after masking the top byte.
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888));
        ASSERT_NE(surface, nullptr);
        sdl.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_NE(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl.get(), SDL_BLENDMODE_BLEND);
        SDL_FillRect(surface.get(), nullptr, kBackground);
        ours.assign(kW * kH, kBackground);
        raster.SetTarget(ours.data(), kW, kH, kW);
        // Removes the clip a former case may have set; the SDL side loses its own by getting a new
        // renderer.
        raster.SetClip(nullptr);
        picture.pixels = std::make_shared<std::vector<std::uint32_t>>(Texels());
        picture.w = 16;
        picture.h = 8;
    }

    // A texture of the test picture in SDL's layout `format`.
    SDL_Texture* Texture(Uint32 format, SDL_BlendMode mode) {
        // This surface only borrows the picture's memory, and SDL's parameter is not const, hence
        // the cast. Freeing it leaves the texels alone. The row length is in bytes: 16 texels of
        // 4.
        SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels->data()), 16,
                                                               8, 32, 16 * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, format, 0);
        SDL_FreeSurface(argb);
        texture.reset(SDL_CreateTextureFromSurface(sdl.get(), converted));
        SDL_FreeSurface(converted);
        SDL_SetTextureBlendMode(texture.get(), mode);
        // The texels in `picture` are not converted: they stay as Texels() packed them for either
        // format. This field alone tells the raster which format SDL's texture was made from.
        picture.layout = format == SDL_PIXELFORMAT_ABGR8888 ? SoftwareRaster::Layout::Abgr : SoftwareRaster::Layout::Argb;
        return texture.get();
    }

    // Vertices are taken three at a time in the order given, as no index list is passed. With a
    // texture, `blend` must agree with the mode given to Texture(), or the two sides are asked for
    // different drawings.
    void Draw(const std::vector<SDL_Vertex>& v, SDL_Texture* tex, SoftwareRaster::Blend blend) {
        // SDL uses this mode for untextured geometry only; a textured call follows the texture's
        // own blend mode.
        SDL_SetRenderDrawBlendMode(sdl.get(), blend == SoftwareRaster::Blend::Blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(sdl.get(), tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
        // SDL queues its drawing commands, so without the flush the surface could still show the
        // bare background when it is compared.
        SDL_RenderFlush(sdl.get());
        // A failed assertion here leaves only Draw(), not the test that called it; the raster then
        // draws nothing and the comparison after it still runs.
        ASSERT_TRUE(raster.CanDraw(v.data(), static_cast<int>(v.size()), tex ? &picture : nullptr));
        raster.Geometry(v.data(), static_cast<int>(v.size()), tex ? &picture : nullptr, blend);
        raster.Finish();
    }

    // Pixels whose colour differs from SDL's (the output has no alpha).
    int Differences(std::string& first) const {
        // The count goes over the whole target, so stray pixels outside a shape are found as well
        // as missing ones. `first` gets the topmost, then leftmost difference and is left
        // untouched when there is none.
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // SDL's pitch is in bytes and may include padding, so the row is found through a
                // byte pointer; `ours` has rows of exactly kW pixels.
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
                const std::uint32_t theirs = row[x] & 0xffffff, mine = ours[y * kW + x] & 0xffffff;
                if (theirs == mine) continue;
                if (n++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at (%d, %d): SDL %06x, ours %06x", x, y, theirs, mine);
                    first = text;
                }
            }
        return n;
    }
    // Finds drawn pixels by their colour, so one painted in exactly the background's colour would
    // not count. Tests that rely on it must draw in something else, as they do with kRed.
    int Covered() const {
        int n = 0;
        for (std::uint32_t p : ours) n += (p & 0xffffff) != (kBackground & 0xffffff) ? 1 : 0;
        return n;
    }

    // When the fixture is destroyed its members go in reverse order: the texture, then the
    // renderer it belongs to, then the surface that renderer draws on. Keep these three in this
    // order.
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    std::unique_ptr<SDL_Renderer, RendererFree> sdl;
    std::unique_ptr<SDL_Texture, TextureFree> texture;
    std::vector<std::uint32_t> ours;
    SoftwareRaster raster;
    SoftwareRaster::Picture picture;
};

// Each three vertices are one triangle; a shape of several triangles repeats the points they
// share. The name is there for the failure message.
struct Shape {
    const char* name;
    std::vector<SDL_Vertex> vertices;
};

const SDL_Color kRed{230, 40, 20, 255}, kHalf{40, 200, 90, 128}, kClear{10, 10, 10, 0};

// Besides ordinary triangles the list holds both windings, since neither may be dropped, shapes
// with no area (three points on a line, a point given twice), ones narrower than a pixel, and ones
// partly or wholly outside the 64 x 48 target.
std::vector<Shape> PlainShapes() {
    return {
        {"clockwise", {V(3.2f, 2.7f, kRed), V(50.9f, 9.1f, kRed), V(20.5f, 40.8f, kRed)}},
        {"anticlockwise", {V(3.2f, 2.7f, kRed), V(20.5f, 40.8f, kRed), V(50.9f, 9.1f, kRed)}},
        {"half see-through", {V(3, 2, kHalf), V(60, 30, kHalf), V(10, 46, kHalf)}},
        {"gradient", {V(1, 1, kRed), V(62, 5, kHalf), V(30, 47, {0, 0, 255, 200})}},
        {"gradient to clear", {V(1, 1, kHalf), V(62, 5, kClear), V(30, 47, kRed)}},
        {"quad sharing a slanted edge", {V(5, 5, kHalf), V(40, 8, kHalf), V(45, 40, kHalf), V(5, 5, kHalf), V(45, 40, kHalf), V(8, 30, kHalf)}},
        {"axis-aligned rectangle", {V(4.5f, 3.5f, kHalf), V(30.7f, 3.5f, kHalf), V(30.7f, 20.2f, kHalf), V(4.5f, 3.5f, kHalf), V(30.7f, 20.2f, kHalf), V(4.5f, 20.2f, kHalf)}},
        {"opaque rectangle", {V(4, 3, kRed), V(30, 3, kRed), V(30, 20, kRed), V(4, 3, kRed), V(30, 20, kRed), V(4, 20, kRed)}},
        {"rectangle of two colours", {V(4, 3, kRed), V(30, 3, kRed), V(30, 20, kHalf), V(4, 3, kRed), V(30, 20, kHalf), V(4, 20, kHalf)}},
        {"fan of a polygon", {V(32, 24, kHalf), V(32, 2, kHalf), V(52, 10, kHalf), V(32, 24, kHalf), V(52, 10, kHalf), V(60, 30, kHalf),
                               V(32, 24, kHalf), V(60, 30, kHalf), V(30, 46, kHalf), V(32, 24, kHalf), V(30, 46, kHalf), V(4, 20, kHalf)}},
        {"tiny", {V(10.2f, 10.1f, kRed), V(10.9f, 10.3f, kRed), V(10.4f, 10.8f, kRed)}},
        {"thin sliver", {V(2, 2, kHalf), V(62, 3, kHalf), V(62, 3.6f, kHalf)}},
        {"one column", {V(7.1f, 2, kRed), V(7.8f, 40, kRed), V(7.5f, 20, kRed)}},
        {"off the window", {V(-30, -20, kRed), V(-5, -20, kRed), V(-10, -2, kRed)}},
        {"across the edges", {V(-20, -10, kHalf), V(90, 20, kHalf), V(10, 70, kHalf)}},
        {"degenerate", {V(1, 1, kRed), V(20, 20, kRed), V(40, 40, kRed)}},
        {"repeated point", {V(5, 5, kRed), V(5, 5, kRed), V(30, 9, kRed)}},
        {"large", {V(-3000, -2000, kHalf), V(3000, -1000, kHalf), V(100, 4000, kHalf)}},
    };
}

}  // namespace

// Plain triangles, blended and not: the same pixels as SDL's, whatever their shape.
TEST_F(SoftwareRasterTest, PlainTrianglesCoverWhatSdlCovers) {
    for (const Shape& shape : PlainShapes()) {
        for (const auto blend : {SoftwareRaster::Blend::Blend, SoftwareRaster::Blend::None}) {
            // Without a fresh background a half see-through shape would blend over the one before
            // it, and one mismatch would carry over into the later cases.
            SetUp();
            Draw(shape.vertices, nullptr, blend);
            std::string first;
            EXPECT_EQ(Differences(first), 0) << shape.name << (blend == SoftwareRaster::Blend::Blend ? " blended: " : ": ") << first;
        }
    }
}

// Two triangles sharing an edge blend each pixel once: a half see-through quad is one colour
// inside, with no pixel left out along its diagonal and none blended twice.
TEST_F(SoftwareRasterTest, SharedEdgesNeitherGapNorBlendTwice) {
    // Only the raster is used here, and the two halves go in as separate calls, so the rule for
    // who owns the pixels on the shared edge has to hold from call to call.
    const std::vector<SDL_Vertex> quad = {V(5, 5, kHalf), V(40, 8, kHalf), V(45, 40, kHalf),
                                          V(5, 5, kHalf), V(45, 40, kHalf), V(8, 30, kHalf)};
    raster.Geometry(quad.data(), 3, nullptr, SoftwareRaster::Blend::Blend);
    raster.Geometry(quad.data() + 3, 3, nullptr, SoftwareRaster::Blend::Blend);
    raster.Finish();
    // Zero means no pixel has been looked at yet; the first one sampled becomes the colour the
    // rest must have. Were that one a gap, it would be counted as such and the properly filled
    // ones would fail the second count.
    std::uint32_t inside = 0;
    int gaps = 0, twice = 0;
    // Rows 10 to 28 lie below the whole top edge and above the whole bottom edge, so only the left
    // and right edges limit them, and the diagonal crosses every one: at x of about 10.7 in row 10
    // and 31.3 in row 28.
    for (int y = 10; y < 29; ++y) {
        // Pixels well inside the quad along each row.
        const float left = 5 + (8 - 5) * (static_cast<float>(y) - 5) / 25 + 2, right = 40 + 5 * (static_cast<float>(y) - 8) / 32 - 2;
        for (int x = static_cast<int>(std::ceil(left)); x < static_cast<int>(right); ++x) {
            const std::uint32_t p = ours[y * kW + x];
            if (inside == 0) inside = p;
            gaps += p == kBackground ? 1 : 0;
            twice += p != kBackground && p != inside ? 1 : 0;
        }
    }
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(twice, 0);
}

// Pictures on triangles and on the rectangles SDL copies them as: the same texels, tints and blends.
TEST_F(SoftwareRasterTest, TexturedShapesMatchSdl) {
    const SDL_Color white{255, 255, 255, 255}, tint{200, 120, 255, 255}, faded{255, 255, 255, 150}, both{90, 255, 200, 100};
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> vertices;
    };
    // Two triangles that share the diagonal from (x0, y0) to (x1, y1), in the order a, b, c, a, c,
    // d. The texture coordinates default to the whole picture.
    auto quad = [](float x0, float y0, float x1, float y1, SDL_Color c, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1) {
        return std::vector<SDL_Vertex>{V(x0, y0, c, u0, v0), V(x1, y0, c, u1, v0), V(x1, y1, c, u1, v1),
                                       V(x0, y0, c, u0, v0), V(x1, y1, c, u1, v1), V(x0, y1, c, u0, v1)};
    };
    const std::vector<Case> cases = {
        {"slanted quad", {V(3, 4, white, 0, 0), V(50, 2, white, 1, 0), V(60, 40, white, 1, 1), V(3, 4, white, 0, 0),
                          V(60, 40, white, 1, 1), V(8, 44, white, 0, 1)}},
        {"slanted quad tinted", {V(3, 4, tint, 0, 0), V(50, 2, tint, 1, 0), V(60, 40, tint, 1, 1), V(3, 4, tint, 0, 0),
                                 V(60, 40, tint, 1, 1), V(8, 44, tint, 0, 1)}},
        {"gradient of colours", {V(3, 4, white, 0, 0), V(50, 2, faded, 1, 0), V(60, 40, both, 1, 1)}},
        {"part of the picture", {V(10, 10, faded, 0.25f, 0.1f), V(40, 12, faded, 0.8f, 0.3f), V(20, 40, faded, 0.5f, 0.9f)}},
        {"scaled up rectangle", quad(4.3f, 3.6f, 52.8f, 40.1f, white)},
        {"scaled down rectangle", quad(4, 3, 13, 9, both)},
        {"rectangle at its own size", quad(7, 5, 23, 13, white)},
        {"rectangle at its own size, tinted", quad(7, 5, 23, 13, tint)},
        {"rectangle across the edge", quad(-9.5f, 30, 40, 60, faded)},
        {"rectangle at its own size across the edge", quad(-5, 42, 11, 50, white)},
        {"part of the picture as a rectangle", quad(4, 3, 60, 40, white, 0.25f, 0.25f, 0.75f, 0.875f)},
        {"edges of the picture", {V(0, 0, white, 1, 1), V(63, 0, white, 0, 1), V(30, 47, white, 0.5f, 0)}},
    };
    // Two formats, two blend modes and twelve cases make 48 comparisons, each from a fresh
    // background.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
            for (const Case& c : cases) {
                SetUp();
                // Has to follow SetUp(), which replaces both the renderer the texture belongs to
                // and the picture it is made from.
                SDL_Texture* tex = Texture(format, mode);
                Draw(c.vertices, tex, mode == SDL_BLENDMODE_BLEND ? SoftwareRaster::Blend::Blend : SoftwareRaster::Blend::None);
                std::string first;
                EXPECT_EQ(Differences(first), 0) << c.name << ", " << SDL_GetPixelFormatName(format)
                                                 << (mode == SDL_BLENDMODE_BLEND ? " blended: " : ": ") << first;
            }
        }
    }
}

// Many triangles of random shape, size, colours and texture coordinates (a fixed seed): the
// stepping along rows and down edges, the texels and each blend stay SDL's everywhere.
TEST_F(SoftwareRasterTest, RandomTrianglesMatchSdl) {
    // The engine's numbers are fixed by the standard, but the distribution's are not, nor is the
    // order in which function arguments are evaluated. A round number from a failure therefore
    // names the same triangle only with the same compiler and library.
    std::mt19937 random(12);
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    auto colour = [&](bool opaque) {
        return SDL_Color{static_cast<Uint8>(random()), static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                         static_cast<Uint8>(opaque ? 255 : random())};
    };
    for (int round = 0; round < 400; ++round) {
        SetUp();
        // Limits how far the second and third vertices lie from the first: tiny triangles at 8,
        // middling ones at 40, and at 120 ones that can be larger than the whole target.
        const float reach = round % 3 == 0 ? 8 : round % 3 == 1 ? 40 : 120;
        const bool textured = round % 2 == 0, blended = round % 4 < 3, uniform = round % 5 < 3;
        SDL_Texture* tex = textured ? Texture(SDL_PIXELFORMAT_ARGB8888, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE)
                                    : nullptr;
        const SDL_Color one = round % 7 == 0 ? SDL_Color{255, 255, 255, 255} : colour(round % 3 == 0);
        std::vector<SDL_Vertex> v;
        for (int i = 0; i < 3; ++i) {
            const float x = between(-reach / 2, kW + reach / 2), y = between(-reach / 2, kH + reach / 2);
            // The first vertex may lie up to half the reach outside the target; the others are
            // placed around it, so it must already be in `v`. Texture coordinates stay from 0 to
            // 1, as one outside would make the call draw nothing.
            v.push_back(V(i == 0 ? x : v[0].position.x + between(-reach, reach), i == 0 ? y : v[0].position.y + between(-reach, reach),
                          uniform ? one : colour(round % 3 == 0), between(0, 1), between(0, 1)));
        }
        Draw(v, tex, blended ? SoftwareRaster::Blend::Blend : SoftwareRaster::Blend::None);
        std::string first;
        // Stops at the first round that differs, unlike the tests with named cases, which go on to
        // report the others.
        ASSERT_EQ(Differences(first), 0) << "round " << round << ": " << first;
    }
}

// A texture coordinate outside the picture makes SDL draw nothing of the call; so here.
TEST_F(SoftwareRasterTest, CoordinatesOutsideThePictureDrawNothing) {
    SDL_Texture* tex = Texture(SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND);
    const SDL_Color white{255, 255, 255, 255};
    // Only one coordinate of one vertex is outside, 1.2, and that is enough to drop the whole
    // triangle. Draw() also requires CanDraw to accept the call, so the raster itself must leave
    // it undrawn.
    Draw({V(3, 4, white, 0, 0), V(50, 2, white, 1.2f, 0), V(60, 40, white, 1, 1)}, tex, SoftwareRaster::Blend::Blend);
    std::string first;
    EXPECT_EQ(Differences(first), 0) << first;
    // Equal pixels alone would also pass if both sides had drawn the triangle; this shows that
    // neither did.
    EXPECT_EQ(Covered(), 0);
}

// Copies of a kept picture at whole pixels, tinted and faded, inside and across the clip.
TEST_F(SoftwareRasterTest, CopiesMatchSdl) {
    struct Case {
        const char* name;
        int x, y;
        SoftwareRaster::Tint tint;
        bool clip;
    };
    const std::vector<Case> cases = {
        {"as it is", 5, 6, {}, false},
        {"tinted", 5, 6, {200, 100, 50, 255}, false},
        {"faded", 30, 20, {255, 255, 255, 120}, false},
        {"across the edge", -6, 44, {255, 255, 255, 255}, false},
        {"cut by the clip", 2, 2, {255, 200, 255, 200}, true},
    };
    for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
        for (const Case& c : cases) {
            SetUp();
            SDL_Texture* tex = Texture(SDL_PIXELFORMAT_ARGB8888, mode);
            // The copy at (2, 2) spans columns 2 to 17 and rows 2 to 9, the clip columns 4 to 12
            // and rows 5 to 10. So the clip cuts the picture on the left, right and top, and 9 x 5
            // pixels remain.
            const SDL_Rect clip{4, 5, 9, 6};
            const SoftwareRaster::Rect ourClip{4, 5, 9, 6};
            // Comes after SetUp(), which would remove the clip again. Both sides need the same
            // one.
            if (c.clip) {
                SDL_RenderSetClipRect(sdl.get(), &clip);
                raster.SetClip(&ourClip);
            }
            // SDL keeps tint and fade as state of the texture, while the raster takes them as an
            // argument of Copy.
            SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureAlphaMod(tex, c.tint.a);
            // The picture's own size, so SDL copies texel for texel without scaling, which is what
            // Copy does with only a position.
            const SDL_Rect place{c.x, c.y, 16, 8};
            SDL_RenderCopy(sdl.get(), tex, nullptr, &place);
            SDL_RenderFlush(sdl.get());
            raster.Copy(picture, c.x, c.y, mode == SDL_BLENDMODE_BLEND ? SoftwareRaster::Blend::Blend : SoftwareRaster::Blend::None,
                        c.tint);
            raster.Finish();
            std::string first;
            EXPECT_EQ(Differences(first), 0) << c.name << (mode == SDL_BLENDMODE_BLEND ? " blended: " : ": ") << first;
        }
    }
}

// The clip keeps drawing inside it; the clear ignores it, as SDL's does.
TEST_F(SoftwareRasterTest, TheClipCutsShapesButNotTheClear) {
    const SoftwareRaster::Rect clip{10, 8, 20, 12};
    raster.SetClip(&clip);
    // The slanted side runs along x + y = 190, while the target's farthest pixel, (63, 47), adds
    // up to 110. The triangle covers the whole target, so the clip alone decides what is painted.
    const std::vector<SDL_Vertex> big = {V(-10, -10, kRed), V(200, -10, kRed), V(-10, 200, kRed)};
    raster.Geometry(big.data(), 3, nullptr, SoftwareRaster::Blend::None);
    raster.Finish();
    EXPECT_EQ(Covered(), 20 * 12);
    // The clip holds columns 10 to 29 and rows 8 to 19: its first pixel is painted, while the one
    // above it and the one below its last are not.
    EXPECT_NE(ours[8 * kW + 10], kBackground);
    EXPECT_EQ(ours[7 * kW + 10], kBackground);
    EXPECT_EQ(ours[20 * kW + 29], kBackground);
    // The clip is still set here, and the two corners checked next lie outside it.
    raster.Clear(0xff000000);
    raster.Finish();
    EXPECT_EQ(ours[0], 0xff000000u);
    EXPECT_EQ(ours[kW * kH - 1], 0xff000000u);
}

// Absurd input draws within the target or not at all: no read or write outside any picture
// (the sanitizer build checks), and a triangle over everything fills everything.
TEST_F(SoftwareRasterTest, AbsurdVerticesStayInside) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<SDL_Vertex>> shapes = {
        {V(nan, 3, kRed), V(30, 3, kRed), V(3, 30, kRed)},
        {V(-inf, -inf, kRed), V(inf, 0, kRed), V(0, inf, kRed)},
        {V(-1e9f, -1e9f, kRed), V(1e9f, -1e9f, kRed), V(0, 1e9f, kRed)},
        {V(nan, nan, kRed), V(nan, nan, kRed), V(nan, nan, kRed), V(nan, nan, kRed), V(nan, nan, kRed), V(nan, nan, kRed)},
        {V(-1e9f, -1e9f, kHalf), V(1e9f, -1e9f, kHalf), V(1e9f, 1e9f, kHalf), V(-1e9f, -1e9f, kHalf), V(1e9f, 1e9f, kHalf), V(-1e9f, 1e9f, kHalf)},
    };
    for (const auto& shape : shapes) {
        // These calls go straight to Geometry, without asking CanDraw as Draw() does. Nothing
        // checks their pixels; the point is that they return without touching foreign memory.
        raster.Geometry(shape.data(), static_cast<int>(shape.size()), &picture, SoftwareRaster::Blend::Blend);
        raster.Geometry(shape.data(), static_cast<int>(shape.size()), nullptr, SoftwareRaster::Blend::Blend);
    }
    const std::vector<SDL_Vertex> nanUv = {V(2, 2, kRed, nan, nan), V(40, 2, kRed, 1, 0), V(2, 40, kRed, 0, 1)};
    raster.Geometry(nanUv.data(), 3, &picture, SoftwareRaster::Blend::Blend);
    raster.Copy(picture, -1000000, 1000000, SoftwareRaster::Blend::Blend, {});
    raster.Finish();
    // Wipes whatever the calls above painted, so the count below comes from the one huge triangle
    // alone.
    SetUp();
    const std::vector<SDL_Vertex> everything = {V(-1e9f, -1e9f, kRed), V(1e9f, -1e9f, kRed), V(0, 1e9f, kRed)};
    raster.Geometry(everything.data(), 3, nullptr, SoftwareRaster::Blend::None);
    raster.Finish();
    EXPECT_EQ(Covered(), kW * kH);
}

// Shared among threads (in bands of rows), the work gives the same pixels as on one thread.
TEST_F(SoftwareRasterTest, ThreadsGiveTheSamePixels) {
    // Far taller than the usual target, so there are plenty of rows to divide among four threads.
    constexpr int kTall = 300;
    std::vector<SDL_Vertex> many;
    for (int i = 0; i < 60; ++i) {
        // Six columns 10 pixels apart and ten rows 30 apart; i / 6 is meant as whole-number
        // division. Each triangle is 78 rows high and see-through, so neighbours overlap and the
        // result depends on their order, which threads must keep.
        const float x = static_cast<float>(i % 6) * 10, y = static_cast<float>(i / 6) * 30;
        // At i = 59 red is 236 and alpha 237; more than 65 triangles would overflow the alpha
        // byte.
        const SDL_Color c{static_cast<Uint8>(i * 4), 120, 200, static_cast<Uint8>(60 + i * 3)};
        many.insert(many.end(), {V(x - 5, y - 3, c, 0, 0), V(x + 20, y + 2, c, 1, 0), V(x + 3, y + 75, c, 0.5f, 1)});
    }
    // Uses a raster and a buffer of its own, so the runs share nothing but the vertices and the
    // picture, and returns the pixels only after Finish.
    auto draw = [&](int threads) {
        std::vector<std::uint32_t> pixels(kW * kTall, kBackground);
        SoftwareRaster r;
        r.SetThreads(threads);
        r.SetTarget(pixels.data(), kW, kTall, kW);
        r.Geometry(many.data(), static_cast<int>(many.size()), &picture, SoftwareRaster::Blend::Blend);
        r.Copy(picture, 20, 140, SoftwareRaster::Blend::Blend, {255, 255, 255, 128});
        r.Finish();
        return pixels;
    };
    const std::vector<std::uint32_t> alone = draw(1);
    EXPECT_EQ(draw(4), alone);
    // Two untouched buffers would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(std::count(alone.begin(), alone.end(), kBackground), static_cast<long>(alone.size()));
}

// Known pixels: a plain colour as it is, a blend of it in SDL's arithmetic, a tinted and faded
// texel, and the texels at a picture's far edges.
TEST_F(SoftwareRasterTest, KnownPixelsOfEachBlend) {
    struct Case {
        const char* name;
        SDL_Color colour;
        bool textured;
        SoftwareRaster::Blend blend;
        int x, y;  // the pixel looked at
        std::uint32_t expected;  // its colour, without alpha
    };
    // Background 0x203040.
    const std::vector<Case> cases = {
        {"plain", {200, 100, 50, 255}, false, SoftwareRaster::Blend::None, 20, 20, 0xc86432},
        {"plain not blended keeps its alpha out", {200, 100, 50, 10}, false, SoftwareRaster::Blend::None, 20, 20, 0xc86432},
        // (s * a >> 8) + (d * (255 - a) >> 8): 100 + 15, 50 + 23, 25 + 31.
        {"plain blended", {200, 100, 50, 128}, false, SoftwareRaster::Blend::Blend, 20, 20, 0x734938},
        {"plain clear", {200, 100, 50, 0}, false, SoftwareRaster::Blend::Blend, 20, 20, 0x203040},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::vector<SDL_Vertex> big = {V(-100, -100, c.colour), V(300, -100, c.colour), V(-100, 300, c.colour)};
        raster.Geometry(big.data(), 3, nullptr, c.blend);
        raster.Finish();
        // The clear case shows that alpha 0 must leave the pixel alone: put through the blend
        // formula above, red 32 would become 32 * 255 >> 8 = 31, not the 0x20 expected.
        EXPECT_EQ(ours[c.y * kW + c.x] & 0xffffff, c.expected) << c.name;
    }
    // The picture at 4 x its size: each texel a 4 x 4 block; the last row and column are the
    // picture's last texels, not beyond it.
    auto scaled = [](SDL_Color c) {
        return std::vector<SDL_Vertex>{V(0, 0, c, 0, 0), V(64, 0, c, 1, 0),   V(64, 32, c, 1, 1),
                                       V(0, 0, c, 0, 0), V(64, 32, c, 1, 1), V(0, 32, c, 0, 1)};
    };
    SetUp();
    const std::vector<SDL_Vertex> quad = scaled({255, 255, 255, 255});
    // Without blending the texels arrive whole, alpha included, so the checks below compare all 32
    // bits. Column 5 falls in the second 4 x 4 block and shows texel 1.
    raster.Geometry(quad.data(), 6, &picture, SoftwareRaster::Blend::None);
    raster.Finish();
    EXPECT_EQ(ours[0], (*picture.pixels)[0]) << "a clear texel copied as it is";
    EXPECT_EQ(ours[5], (*picture.pixels)[1]);
    EXPECT_EQ(ours[31 * kW + 63], (*picture.pixels)[7 * 16 + 15]) << "the far corner is the last texel";
    // Tinted and faded, blended: the texel's colour times the tint over 255, premultiplied by its
    // alpha times the fade over 255, laid over the background in 1/255 steps.
    SetUp();
    const std::vector<SDL_Vertex> tinted = scaled({128, 255, 64, 200});
    raster.Geometry(tinted.data(), 6, &picture, SoftwareRaster::Blend::Blend);
    raster.Finish();
    // Texel (15, 7) is 0xfff0e087: r 240 * 128 / 255 = 120, g 224, b 135 * 64 / 255 = 33; alpha
    // 255 * 200 / 255 = 200; premultiplied 94, 175, 25; over 0x20, 0x30, 0x40 with 55 / 255 of
    // them: 6, 10, 13.
    EXPECT_EQ((*picture.pixels)[7 * 16 + 15], 0xfff0e087u);
    // The sums are 94 + 6 = 100, 175 + 10 = 185 and 25 + 13 = 38, or 0x64, 0xb9 and 0x26.
    EXPECT_EQ(ours[31 * kW + 63] & 0xffffff, 0x64b926u);
}
