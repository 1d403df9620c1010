#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/TextureCache.h"
#include "platform/services/PngImage.h"

using namespace Quillfen::Platform;
using RenderTest::Picture;

namespace {

// A picture of 8 x 8 pixels: a gradient, half of it see-through.
std::shared_ptr<const PngImage> Checker() {
    auto image = std::make_shared<PngImage>();
    image->Width = image->Height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image->Pixels.insert(image->Pixels.end(), {static_cast<std::uint8_t>(x * 32), static_cast<std::uint8_t>(y * 32), 200,
                                                       static_cast<std::uint8_t>((x + y) % 2 == 0 ? 255 : 100)});
    return image;
}

class RasterFrameTest : public RenderTest::OffscreenTest {
protected:
    // A frame with every kind of drawing the world and the HUD use.
    void DrawFrame(SDL_Texture* picture) {
        renderer->Clear({0.1f, 0.2f, 0.3f, 1});
        renderer->BeginRasterFrame();
        renderer->DrawQuad({10, 10}, {300, 40}, {280, 400}, {20, 300}, {0.9f, 0.4f, 0.1f, 1});
        renderer->DrawPolygon({{100, 100}, {500, 150}, {250, 700}}, {0.2f, 0.9f, 0.5f, 0.5f});
        renderer->DrawTriangles({{{50, 500}, {1, 1, 1, 1}, {0, 0}}, {{400, 480}, {1, 0.5f, 1, 0.8f}, {1, 0}},
                                 {{200, 900}, {0.5f, 1, 1, 1}, {0.5f, 1}}},
                                picture);
        renderer->DrawImage(picture, {300, 600, 120, 90}, {1, 1, 1, 0.7f});
        TextStyle style;
        style.pixelSize = 40;
        EXPECT_TRUE(renderer->DrawText("Fever x2 " + std::to_string(++texts), style, {20, 700, 500, 80}, {1, 0.9f, 0.2f, 1}));
        renderer->PushClip({20, 20, 200, 200});
        renderer->DrawRoundedRect({0, 0, 150, 120}, 16, {1, 1, 1, 0.6f}, {0, 0, 0, 0.6f});
        renderer->PopClip();
    }
    // Every frame a new line of text (a line seen before is drawn from its kept picture).
    int texts = 0;
    std::string Save(const std::string& name) {
        const std::string path = RenderTest::TempFile(name);
        std::string error;
        EXPECT_TRUE(renderer->SavePng(path, error)) << error;
        return path;
    }
    static int Differences(const Picture& a, const Picture& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const RenderTest::Rgba p = a.At(x, y), q = b.At(x, y);
                n += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
            }
        return n;
    }
};

}  // namespace

// On SDL's software renderer a frame is drawn in memory from its clear on, and gives SDL's own
// pixels; with picture caching off (as on any other renderer) it is all SDL's.
TEST_F(RasterFrameTest, TheFrameInMemoryIsSdlsFrame) {
    TextureCache textures(window.RendererHandle());
    SDL_Texture* picture = textures.Get(Checker());
    ASSERT_NE(picture, nullptr);
    // Twice each, so that kept pictures are drawn from the second frame on; each way with a
    // renderer of its own, so that both keep the same pictures.
    for (int i = 0; i < 2; ++i) DrawFrame(picture);
    EXPECT_TRUE(renderer->Rasterising()) << "texts too are drawn in memory";
    const Picture inMemory(Save("raster-memory.png"));
    EXPECT_FALSE(renderer->Rasterising());
    EXPECT_GE(renderer->RasterCopies(), 1);
    renderer = std::make_unique<Renderer>(window.RendererHandle());
    renderer->SetRasterising(false);
    texts = 0;
    for (int i = 0; i < 2; ++i) DrawFrame(picture);
    EXPECT_FALSE(renderer->Rasterising());
    EXPECT_EQ(renderer->RasterCopies(), 0);
    const Picture bySdl(Save("raster-sdl.png"));
    ASSERT_TRUE(inMemory.Loaded() && bySdl.Loaded());
    EXPECT_EQ(Differences(inMemory, bySdl), 0);

    renderer->SetRasterising(true);
    renderer->SetPictureCaching(false);
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    EXPECT_FALSE(renderer->Rasterising()) << "only where pictures are kept, as on SDL's software renderer";
}

// Drawing in memory starts only on a frame that has only been cleared.
TEST_F(RasterFrameTest, OnlyAClearedFrameIsDrawnInMemory) {
    renderer->BeginRasterFrame();
    EXPECT_FALSE(renderer->Rasterising()) << "nothing cleared yet";
    renderer->Clear({0, 0, 0, 1});
    renderer->DrawRect({0, 0, 10, 10}, {1, 0, 0, 1});
    renderer->BeginRasterFrame();
    EXPECT_FALSE(renderer->Rasterising()) << "SDL has drawn already";
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    EXPECT_TRUE(renderer->Rasterising());
}

// A picture without pixels on the CPU ends the drawing in memory: what was drawn so far goes to
// the output first, and SDL draws the picture over it.
TEST_F(RasterFrameTest, APictureItCannotDrawHandsOverToSdl) {
    SDL_Texture* foreign = SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    ASSERT_NE(foreign, nullptr);
    const std::vector<std::uint32_t> green(16, 0xff00ff00);
    SDL_UpdateTexture(foreign, nullptr, green.data(), 16);
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    renderer->DrawRect({0, 0, 540, 480}, {1, 0, 0, 1});
    ASSERT_TRUE(renderer->Rasterising());
    renderer->DrawImage(foreign, {100, 100, 200, 200}, {1, 1, 1, 1});
    EXPECT_FALSE(renderer->Rasterising());
    renderer->DrawRect({0, 600, 540, 100}, {0, 0, 1, 1});
    const Picture picture(Save("raster-handover.png"));
    SDL_DestroyTexture(foreign);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.At(10, 10).r, 255) << "drawn in memory";
    EXPECT_EQ(picture.At(150, 150).g, 255) << "drawn by SDL over it";
    EXPECT_EQ(picture.At(10, 650).b, 255) << "drawn by SDL after";
    EXPECT_EQ(picture.At(10, 900).r, 0);
}

// The frame in memory follows the output: a resized window, a picture as the target.
TEST_F(RasterFrameTest, TheFrameInMemoryFollowsTheOutput) {
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    renderer->DrawRect({0, 0, 540, 960}, {1, 0, 0, 1});
    Save("raster-before-resize.png");
    window.SetSize(700, 500);
    window.PollEvents({});
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    EXPECT_TRUE(renderer->Rasterising());
    renderer->DrawRect({0, 0, 700, 500}, {0, 1, 0, 1});
    const Picture resized(Save("raster-resized.png"));
    ASSERT_TRUE(resized.Loaded());
    EXPECT_EQ(resized.Width(), 700);
    EXPECT_EQ(resized.At(690, 490).g, 255);

    SDL_Texture* target = SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 100);
    ASSERT_NE(target, nullptr);
    SDL_SetRenderTarget(window.RendererHandle(), target);
    renderer->Clear({0, 0, 0, 1});
    renderer->BeginRasterFrame();
    EXPECT_TRUE(renderer->Rasterising());
    renderer->DrawRect({100, 0, 100, 100}, {0, 0, 1, 1});
    const Picture onTarget(Save("raster-target.png"));
    SDL_SetRenderTarget(window.RendererHandle(), nullptr);
    SDL_DestroyTexture(target);
    ASSERT_TRUE(onTarget.Loaded());
    EXPECT_EQ(onTarget.Width(), 200);
    EXPECT_EQ(onTarget.At(150, 50).b, 255);
    EXPECT_EQ(onTarget.At(50, 50).b, 0);
}
