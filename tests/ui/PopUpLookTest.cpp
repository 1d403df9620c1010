#include <gtest/gtest.h>

#include <cstdlib>

#include "PopUpTestScreen.h"
#include "app/GameWindow.h"
#include "platform/render/RenderTestSupport.h"
#include "ui/UIPopUpGameConsent.h"
#include "ui/UIPopUpNotification.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;
using RenderTest::Rgba;

namespace {

// Popups drawn in a 540 x 960 window: the layer's 1080 x 1920 units at half size. The screen
// behind is white, so the black background and the shadow show as greys.
class PopUpLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A real window when a display is asked for (xvfb-run with SDL_VIDEODRIVER=x11).
        options.window.offscreen = std::getenv("DISPLAY") == nullptr;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 40;  // past the opening animation
        ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
        game.clearColor = Color::White();
        Platform::Screen::SetSize(540, 960);
        manager = PopUpLayerBuilder::Build(*SceneLoader::ActiveScene());
    }
    void TearDown() override { SceneLoader::Shutdown(); }

    Picture Draw(const std::string& name) {
        const std::string path = RenderTest::TempFile(name);
        game.RequestScreenshot(path, 0.6);
        const GameWindow::RunResult result = game.Run({});
        EXPECT_TRUE(result.screenshotTaken) << result.error;
        return Picture(path);
    }
    static int Brightness(Rgba p) { return p.r + p.g + p.b; }
    static bool Near(Rgba p, Color c, int tolerance = 12) {
        return std::abs(p.r - c.r * 255) < tolerance && std::abs(p.g - c.g * 255) < tolerance &&
               std::abs(p.b - c.b * 255) < tolerance;
    }

    GameWindow game;
    GameWindow::Options options;
    UIPopUpManager* manager = nullptr;
};

TEST_F(PopUpLookTest, TheConsentPopupIsARoundedPanelWithAShadowAndTwoButtons) {
    ASSERT_NE(manager->CreatePopUp(UIPopUpGameConsent::kResourcePath, PopUpAppearType::ScaleSmallToBig, 0.4f, {},
                                   true, true),
              nullptr);
    const Picture picture = Draw("popup-consent.png");
    ASSERT_TRUE(picture.Loaded());
    // The panel: 450 x 470 pixels around the middle, x 45..495, y 245..715.
    EXPECT_TRUE(Near(picture.At(270, 320), {0.13f, 0.11f, 0.25f, 1}));
    // Its corners are round: the very corner shows the dimmed screen.
    EXPECT_FALSE(Near(picture.At(45, 246), {0.45f, 0.38f, 0.85f, 1}, 40));
    EXPECT_LT(Brightness(picture.At(45, 246)), Brightness(picture.At(20, 100)) + 10);
    // The black background dims the white screen; the shadow under the panel darkens it further.
    const int dimmed = Brightness(picture.At(270, 900));
    EXPECT_LT(dimmed, 3 * 120);
    EXPECT_GT(dimmed, 3 * 40);
    EXPECT_LT(Brightness(picture.At(270, 727)), dimmed - 30);
    // The main choice is bright, the other quieter.
    EXPECT_TRUE(Near(picture.At(125, 580), {0.98f, 0.33f, 0.56f, 1}, 20));
    EXPECT_TRUE(Near(picture.At(140, 658), {0.29f, 0.26f, 0.48f, 1}, 20));
}

TEST_F(PopUpLookTest, TheNotificationShowsItsTitleTextAndButton) {
    ASSERT_NE(manager->CreateNotificationPopUp("Failed", "No video is available right now.", nullptr), nullptr);
    const Picture picture = Draw("popup-notification.png");
    ASSERT_TRUE(picture.Loaded());
    // Panel 430 x 330 pixels: x 55..485, y 315..645; the title's white letters near its top.
    int white = 0;
    for (int x = 60; x < 480; ++x) white += Brightness(picture.At(x, 362)) > 600 ? 1 : 0;
    EXPECT_GT(white, 10);
    EXPECT_TRUE(Near(picture.At(170, 590), {0.98f, 0.33f, 0.56f, 1}, 20));
}

}  // namespace
