#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/GameWindow.h"
#include "data/QFGameConfig.h"
#include "platform/engine/InputFeeder.h"
#include "platform/render/Renderer.h"
#include "platform/services/PngImage.h"
#include "ThemedLevel.h"

using namespace Quillfen;
using namespace QuillfenTest;

namespace {

std::optional<Platform::PngImage> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Platform::PngImage::Decode(bytes);
}

std::string Scratch(const std::string& name) {
    const char* keep = std::getenv("QF_TEST_PICTURES");
    const char* dir = keep != nullptr ? keep : std::getenv("QUILLFEN_DATA_DIR");
    return (std::filesystem::path(dir != nullptr ? dir : "/tmp") / name).string();
}

// A themed level on a busy road (a note every 105 ms, cleared by autoplay) in an offscreen window
// (SDL's software renderer), its frames drawn with the world in memory or all through SDL.
class ThemedFrameRasterTest : public ThemedLevel, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ThemedLevel::SetUp();
        QFGameConfig::Instance().IsDebugMode = true;
        QFGameConfig::Instance().DebugConfig.IsAutoPlay = true;
        options.window.offscreen = true;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 1;
        ASSERT_EQ(game.Open(options).status, Platform::Window::OpenStatus::Opened);
        OpenThemed(EvenNotes(500, 1.0f, 0.105f), GetParam(), 60);
        // A touch starts the run, as a player's.
        for (int i = 0; i < 3; ++i) game.Run({});
        Platform::InputFeeder::TouchBegan(1, {270, 480});
        game.Run({});
        Platform::InputFeeder::TouchEnded(1, {270, 480});
    }
    void TearDown() override {
        QFGameConfig::Instance().IsDebugMode = false;
        QFGameConfig::Instance().DebugConfig.IsAutoPlay = false;
        ThemedLevel::TearDown();
    }

    // The frame standing still, drawn one way, as a picture.
    Platform::PngImage Frame(bool inMemory, const std::string& name) {
        App::GameWindow::Callbacks still;
        still.frameTime = [](float) { return 0.0f; };
        Platform::Renderer& renderer = game.GetRenderer();
        renderer.SetRasterising(inMemory);
        // Pictures are kept from their second sighting.
        for (int i = 0; i < 3; ++i) game.Run(still);
        const std::string path = Scratch(GetParam() + "-" + name + (inMemory ? "-memory.png" : "-sdl.png"));
        const long before = renderer.RasterCopies();
        still.afterDraw = [&] {
            std::string error;
            EXPECT_TRUE(renderer.SavePng(path, error)) << error;
        };
        game.Run(still);
        EXPECT_EQ(renderer.RasterCopies() > before, inMemory) << "the world is drawn in memory only when asked";
        renderer.SetRasterising(true);
        auto picture = Read(path);
        return picture ? *picture : Platform::PngImage{};
    }

    // Pixels of the two pictures that differ in colour.
    static long Differences(const Platform::PngImage& a, const Platform::PngImage& b) {
        long n = 0;
        for (std::size_t i = 0; i + 3 < a.Pixels.size() && i + 3 < b.Pixels.size(); i += 4)
            n += std::equal(a.Pixels.begin() + static_cast<long>(i), a.Pixels.begin() + static_cast<long>(i) + 3,
                            b.Pixels.begin() + static_cast<long>(i))
                     ? 0
                     : 1;
        return n;
    }

    App::GameWindow game;
    App::GameWindow::Options options;
};

}  // namespace

// The same frames, on the road and in fever, whether the world is drawn in memory or by SDL:
// every pixel alike.
TEST_P(ThemedFrameRasterTest, TheWorldDrawnInMemoryIsSdlsPicture) {
    for (int i = 0; i < 240; ++i) game.Run({});
    const Platform::PngImage sdl = Frame(false, "road"), memory = Frame(true, "road");
    ASSERT_FALSE(sdl.IsEmpty());
    ASSERT_EQ(sdl.Width, memory.Width);
    ASSERT_EQ(sdl.Height, memory.Height);
    EXPECT_EQ(Differences(sdl, memory), 0);

    ASSERT_NE(theme, nullptr);
    theme->StartLightEffect();
    for (int i = 0; i < 30; ++i) game.Run({});
    EXPECT_EQ(Differences(Frame(false, "fever"), Frame(true, "fever")), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedFrameRasterTest,
                         ::testing::Values("Abyss", "Forest", "Glacier", "NeonCity", "Sunset", "Volcano"));
