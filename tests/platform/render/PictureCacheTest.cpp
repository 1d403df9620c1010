#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/Window.h"

using namespace Quillfen::Platform;

namespace {

class PictureCacheTest : public RenderTest::OffscreenTest {
protected:
    // The whole output after drawing on a background with two colours (so blending shows).
    std::vector<std::uint32_t> Frame(const std::function<void(Renderer&)>& draw) {
        renderer->Clear({0.1f, 0.2f, 0.5f, 1});
        renderer->DrawRect({0, 0, 270, 960}, {0.9f, 0.6f, 0.1f, 1});
        draw(*renderer);
        return Pixels();
    }
    std::vector<std::uint32_t> Pixels() {
        const Vector2 size = renderer->OutputSize();
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        SDL_RenderReadPixels(window.RendererHandle(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        return pixels;
    }
    static int LargestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int largest = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                                     static_cast<int>((b[i] >> shift) & 255)));
        return largest;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& frame, int x, int y) const {
        return frame[static_cast<std::size_t>(y) * 540 + x] & 0xFFFFFF;
    }

    std::unique_ptr<Renderer> alone;
};

TEST_F(PictureCacheTest, KeptPicturesDrawWhatDrawingAfreshDraws) {
    TextStyle style;
    style.pixelSize = 30;
    style.wrap = true;
    // A small picture, drawn far larger (scaled and tinted).
    SDL_Texture* picture =
        SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    const std::uint32_t texels[16] = {0xFFFF0000, 0x80FFFFFF, 0xFF00FF00, 0x00000000, 0xFF0000FF, 0xFFFFFF00,
                                      0x40FF00FF, 0xFF00FFFF, 0xFF000000, 0xC0808080, 0xFFFFFFFF, 0xFF102030,
                                      0x00FFFFFF, 0xFF304050, 0xFF605040, 0x80FF8000};
    SDL_UpdateTexture(picture, nullptr, texels, 16);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        // Blending once what was blended in steps rounds apart by a few 8-bit steps; a pixel
        // covered differently would differ by far more.
        int tolerance;
    };
    const Case cases[] = {
        {"opaque panel", [](Renderer& r) { r.DrawRoundedRect({20.3f, 30.6f, 400.5f, 120.2f}, 24, {1, 0, 0, 1}, {1, 0, 0, 1}); }, 0},
        {"see-through gradient panel",
         [](Renderer& r) { r.DrawRoundedRect({100.7f, 200.2f, 300, 300}, 150, {1, 1, 1, 0.4f}, {0, 1, 0, 0.1f}); }, 0},
        {"part-filled bar", [](Renderer& r) { r.DrawRoundedRect({10, 600, 500, 30}, 15, {0, 1, 1, 0.9f}, {0, 1, 1, 0.9f}, 0.37f); }, 0},
        {"plain rectangle", [](Renderer& r) { r.DrawRect({-20.5f, 700.5f, 300.25f, 80}, {0.3f, 0.4f, 0.5f, 0.7f}); }, 1},
        {"shadow", [](Renderer& r) { r.DrawShadow({60.5f, 300.5f, 420, 100}, 20, {0, 0, 0, 0.45f}, 8); }, 5},
        {"text", [&](Renderer& r) { r.DrawText("Song number 4817\nArtist 12", style, {30.5f, 400.5f, 480, 90}, {1, 0.9f, 0.2f, 0.8f}); }, 3},
        {"scaled, tinted picture", [&](Renderer& r) { r.DrawImage(picture, {200.6f, 100.3f, 301.4f, 203.7f}, {1, 0.5f, 1, 0.9f}); }, 2},
        {"shadow and panel as one group",
         [](Renderer& r) {
             r.BeginGroup();
             r.DrawShadow({60, 300, 420, 100}, 20, {0, 0, 0, 0.45f}, 8);
             r.DrawRoundedRect({60, 296, 420, 100}, 20, {0.3f, 0.2f, 0.6f, 0.94f}, {0.1f, 0.1f, 0.3f, 0.94f});
             r.EndGroup();
         },
         5},
    };
    for (const Case& c : cases) {
        renderer->SetPictureCaching(false);
        const auto fresh = Frame(c.draw);
        renderer->SetPictureCaching(true);
        Frame(c.draw);  // drawn directly the first time, kept from the second
        const auto first = Frame(c.draw);
        const long made = renderer->Pictures().Misses();
        const auto again = Frame(c.draw);
        EXPECT_LE(LargestDifference(fresh, first), c.tolerance) << c.name;
        EXPECT_EQ(LargestDifference(first, again), 0) << c.name;
        EXPECT_EQ(renderer->Pictures().Misses(), made) << c.name << ": the second frame reuses every picture";
    }
    SDL_DestroyTexture(picture);
}

// A flash that fades over and over keeps one picture at its drawn size, not one per step of
// its fade, and each step still shows its own strength.
TEST_F(PictureCacheTest, AFadingPictureKeepsOnePictureAndShowsEachStrength) {
    SDL_Texture* flash =
        SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    const std::uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    SDL_UpdateTexture(flash, nullptr, white, 8);
    SDL_SetTextureBlendMode(flash, SDL_BLENDMODE_BLEND);
    std::vector<int> shown;
    for (int pass = 0; pass < 3; ++pass) {
        for (int step = 1; step <= 8; ++step) {
            renderer->Clear({0, 0, 0, 1});
            renderer->DrawImage(flash, {0, 0, 640, 1060}, {1, 1, 1, static_cast<float>(step) / 8});
            renderer->Flush();
            if (pass == 2) shown.push_back(static_cast<int>(At(Pixels(), 270, 480) & 0xFF));
        }
    }
    EXPECT_EQ(renderer->Pictures().Count(), 1u);
    for (int step = 1; step <= 8; ++step) EXPECT_NEAR(shown[step - 1], 255 * step / 8, 2) << step;
    SDL_DestroyTexture(flash);
}

TEST_F(PictureCacheTest, AChangedSizeColourOrTextIsDrawnAnew) {
    auto panel = [&](float width, Color color) {
        return Frame([&](Renderer& r) { r.DrawRoundedRect({300, 100, width, 100}, 20, color, color); });
    };
    const Color red{1, 0, 0, 1};
    EXPECT_EQ(At(panel(200, red), 450, 150), 0xFF0000u);
    const auto narrower = panel(100, red);
    EXPECT_EQ(At(narrower, 350, 150), 0xFF0000u);
    EXPECT_NE(At(narrower, 450, 150), 0xFF0000u);  // not the wider picture of the first frame
    EXPECT_EQ(At(panel(100, {0, 1, 0, 1}), 350, 150), 0x00FF00u);

    TextStyle style;
    style.pixelSize = 40;
    auto label = [&](const char* text) {
        return Frame([&](Renderer& r) { r.DrawText(text, style, {280, 500, 260, 60}, {1, 1, 1, 1}); });
    };
    auto lit = [&](const std::vector<std::uint32_t>& frame) {
        int n = 0;
        for (int y = 500; y < 560; ++y)
            for (int x = 280; x < 540; ++x) n += At(frame, x, y) == 0xFFFFFFu;
        return n;
    };
    const int one = lit(label("1"));
    const int many = lit(label("8888"));
    EXPECT_GT(one, 0);
    EXPECT_GT(many, 3 * one);  // the new text, not the old one's picture
    EXPECT_EQ(lit(label("1")), one);
}

TEST_F(PictureCacheTest, AResizedWindowGetsPanelsOfItsNewSize) {
    auto fullWidth = [&] {
        const Vector2 size = renderer->OutputSize();
        renderer->Clear({0, 0, 0, 1});
        renderer->DrawRoundedRect({0, 0, size.x, size.y}, 0, {0, 0, 1, 1}, {0, 1, 0, 1});
        return Pixels();
    };
    fullWidth();
    window.SetSize(800, 600);
    window.PollEvents({});
    const auto wide = fullWidth();
    ASSERT_EQ(wide.size(), 800u * 600u);
    EXPECT_LT(wide[599 * 800 + 790] & 0xFF, 10u);  // the gradient's green bottom reaches the new corner
    EXPECT_GT((wide[599 * 800 + 790] >> 8) & 0xFF, 200u);
}

// A frame whose first pictures repeat those of the frames before is started from a copy of what
// they drew; any change among them, or after them, still shows.
TEST_F(PictureCacheTest, ARepeatedFrameStartIsCopiedAndItsChangesShow) {
    auto frame = [&](Color second, float movingY) {
        renderer->Clear({0, 0, 0, 1});
        renderer->DrawRoundedRect({0, 0, 540, 960}, 0, {0.2f, 0.1f, 0.4f, 1}, {0, 0, 0.1f, 1});
        renderer->DrawRoundedRect({40, 40, 300, 300}, 150, {1, 0.3f, 0.8f, 0.3f}, {1, 0.3f, 0.8f, 0});
        renderer->DrawRoundedRect({20, 400, 500, 60}, 20, second, second);
        renderer->DrawShadow({20, 500, 500, 100}, 20, {0, 0, 0, 0.4f}, 8);
        renderer->DrawRoundedRect({20, 500, 500, 100}, 20, {0.3f, 0.3f, 0.6f, 0.9f}, {0.3f, 0.3f, 0.6f, 0.9f});
        renderer->PushClip({0, 620, 540, 340});
        renderer->DrawRoundedRect({20, movingY, 500, 100}, 20, {0, 1, 0, 1}, {0, 1, 0, 1});
        renderer->PopClip();
        renderer->Flush();
        return Pixels();
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // What each frame draws step by step: by a renderer that keeps its pictures (from their
    // second sighting) but has not yet kept a frame start (from the fifth frame on).
    auto drawnAlone = [&](Color second, float movingY) {
        std::swap(renderer, alone);
        renderer = std::make_unique<Renderer>(window.RendererHandle());
        frame(second, movingY);
        frame(second, movingY);
        const auto pixels = frame(second, movingY);
        std::swap(renderer, alone);
        return pixels;
    };
    for (int i = 0; i < 8; ++i) {
        const auto kept = frame(red, 600.0f + 37 * i);
        if (i > 0) {
            EXPECT_EQ(LargestDifference(kept, drawnAlone(red, 600.0f + 37 * i)), 0) << i;
        }
    }
    EXPECT_GT(renderer->FrameStartsCopied(), 0);
    const long copied = renderer->FrameStartsCopied();
    const auto blueFrame = frame(blue, 700);
    EXPECT_EQ(At(blueFrame, 270, 430), 0x0000FFu);
    EXPECT_EQ(LargestDifference(blueFrame, drawnAlone(blue, 700)), 0);
    EXPECT_EQ(renderer->FrameStartsCopied(), copied);  // the start changed: drawn step by step
    // A resized window starts afresh too.
    window.SetSize(600, 1000);
    window.PollEvents({});
    for (int i = 0; i < 4; ++i) frame(red, 650);
    const auto resized = frame(red, 650);
    ASSERT_EQ(resized.size(), 600u * 1000u);
    EXPECT_EQ(resized[430 * 600 + 270] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(resized[990 * 600 + 590] & 0xFFFFFF, 0x000000u);  // outside the 540 x 960 background
}

TEST_F(PictureCacheTest, TheCacheKeepsTheMostRecentlyUsedWithinItsBounds) {
    PictureCache cache(1u << 20, 3);
    auto texture = [&](int size) {
        return SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    };
    cache.Insert("a", {texture(8), 0, 0, 8, 8});
    cache.Insert("b", {texture(8), 0, 0, 8, 8});
    cache.Insert("c", {texture(8), 0, 0, 8, 8});
    ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the least recently used
    cache.Insert("d", {texture(8), 0, 0, 8, 8});
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Find("b"), nullptr);
    EXPECT_NE(cache.Find("a"), nullptr);
    EXPECT_NE(cache.Find("d"), nullptr);
    // A picture larger than the byte bound pushes out all the others but stays itself.
    cache.Insert("huge", {texture(600), 0, 0, 600, 600});
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_NE(cache.Find("huge"), nullptr);
    EXPECT_EQ(cache.Bytes(), 600u * 600u * 4u);
    // A key inserted again replaces its picture.
    cache.Insert("huge", {texture(4), 0, 0, 4, 4});
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 64u);
}

TEST_F(PictureCacheTest, ManyDifferentLabelsStayWithinTheBounds) {
    TextStyle style;
    style.pixelSize = 20;
    for (int i = 0; i < static_cast<int>(Renderer::kPictureCount) + 200; ++i) {
        for (int twice = 0; twice < 2; ++twice)
            renderer->DrawText("Song number " + std::to_string(i), style, {0, 0, 300, 40}, {1, 1, 1, 1});
    }
    EXPECT_GT(renderer->Pictures().Count(), Renderer::kPictureCount / 2);
    EXPECT_LE(renderer->Pictures().Count(), Renderer::kPictureCount);
    EXPECT_LE(renderer->Pictures().Bytes(), Renderer::kPictureBytes);
}

}  // namespace
