#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include "RenderTestSupport.h"
#include "app/GameWindow.h"

#include "platform/engine/Node.h"
#include "platform/render/TextCache.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/services/PngImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;

namespace {

// A display laid out for 1080 x 1920, shown in a 540 x 960 window (scale 0.5).
class UiRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.window.offscreen = true;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 2;
        options.screenshotPath = RenderTest::TempFile("display.png");
        ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
        game.clearColor = Color::Black();

        Scene* scene = SceneLoader::ActiveScene();
        Node* canvasNode = scene->CreateNode("Canvas");
        canvasNode->AddComponent<RectTransform>();
        canvasNode->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0;
        canvasNode->AddComponent<Canvas>();
        canvas = canvasNode;
    }
    void TearDown() override { SceneLoader::Shutdown(); }

    // A rectangle anchored to a stretch of the canvas, with the given offsets (canvas units).
    Node* AddRect(Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
        Node* n = SceneLoader::ActiveScene()->CreateNode("rect", parent);
        auto* rect = n->AddComponent<RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetOffsetMin(offsetMin);
        rect->SetOffsetMax(offsetMax);
        return n;
    }

    GameWindow game;
    GameWindow::Options options;
    Node* canvas = nullptr;
};

TEST_F(UiRendererTest, ImagesFillsTextsAndGroupsLandInTheirRectangles) {
    // A bar along the bottom, 200 units high, half filled from the left.
    Node* bar = AddRect(canvas, {0, 0}, {1, 0}, {0, 0}, {0, 200});
    auto* fill = bar->AddComponent<Image>();
    fill->color = {0, 1, 0, 1};
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(0.5f);
    // A square in the top-left corner, faded to half by its group.
    Node* square = AddRect(canvas, {0, 1}, {0, 1}, {40, -440}, {440, -40});
    square->AddComponent<Image>()->color = {1, 0, 0, 1};
    square->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // A child image covering its parent, drawn over it.
    AddRect(square, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>()->color = {0, 0, 1, 1};
    // A score in the middle.
    Node* score = AddRect(canvas, {0, 0.5f}, {1, 0.5f}, {0, -100}, {0, 100});
    auto* text = score->AddComponent<Text>();
    text->text = "98765";
    text->fontSize = 120;
    // A hidden image drawn nowhere.
    Node* hidden = AddRect(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    hidden->AddComponent<Image>()->color = {1, 1, 1, 1};
    hidden->SetActive(false);

    const auto result = game.Run({});
    ASSERT_TRUE(result.screenshotTaken) << result.error;
    EXPECT_EQ(game.GetUiRenderer()->DrawnLastFrame(), 4);
    const Picture picture(options.screenshotPath);
    ASSERT_TRUE(picture.Loaded());
    struct Probe {
        int x, y, r, g, b;
    };
    for (const Probe p : {Probe{100, 930, 0, 255, 0},   // the filled half of the bar (window y 860..960)
                          Probe{400, 930, 0, 0, 0},     // its empty half
                          Probe{100, 850, 0, 0, 0},     // above the bar
                          Probe{40, 100, 128, 0, 0},    // the faded square (window 20..220)
                          Probe{180, 100, 64, 0, 128},  // its child over its right half, faded too
                          Probe{300, 100, 0, 0, 0}}) {  // beside it
        const auto c = picture.At(p.x, p.y);
        EXPECT_NEAR(c.r, p.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.g, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, p.b, 2) << p.x << "," << p.y;
    }
    int lit = 0;
    for (int x = 0; x < 540; ++x) {
        for (int y = 430; y < 530; ++y) lit += picture.At(x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(lit, 500);  // the digits, 60 pixels high
}

TEST_F(UiRendererTest, RadialFillCoversItsShareOfTheRectangle) {
    Node* ring = AddRect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, -400}, {400, 400});
    auto* image = ring->AddComponent<Image>();
    image->color = {1, 1, 1, 1};
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    image->SetFillAmount(0.25f);  // clockwise from the top: the upper-right quarter
    const std::string path = RenderTest::TempFile("radial.png");
    game.RequestScreenshot(path, 0);
    ASSERT_TRUE(game.Run({}).screenshotTaken);
    const Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    // The rectangle spans window pixels 70..470 across and 280..680 down.
    EXPECT_GT(picture.At(400, 350).r, 250);  // upper right
    EXPECT_EQ(picture.At(140, 350).r, 0);    // upper left
    EXPECT_EQ(picture.At(400, 600).r, 0);    // lower right
}

}  // namespace

namespace {

// A packaged picture, "Sprites/Flag.png.bytes": 2:1, left half red, right half white.
void WriteFlag(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "Sprites");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    const SDL_Rect left{0, 0, 4, 4};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    IMG_SavePNG(s, (root / "Sprites/Flag.png.bytes").string().c_str());
    SDL_FreeSurface(s);
}

TEST_F(UiRendererTest, PicturesComeFromThePackagedSpritesAndKeepTheirShape) {
    const std::filesystem::path root = RenderTest::TempFile("resources");
    WriteFlag(root);
    Resources::SetRoot(root);
    Node* flag = AddRect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, -400}, {400, 400});
    auto* image = flag->AddComponent<Image>();
    image->spriteName = "Sprites/Flag";
    image->color = {1, 1, 0.5f, 1};  // tinted: white becomes pale yellow
    image->preserveAspect = true;
    AddRect(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100})->AddComponent<Image>()->spriteName =
        "Sprites/Missing";
    const auto result = game.Run({});
    Resources::SetRoot({});
    ASSERT_TRUE(result.screenshotTaken) << result.error;
    const Picture picture(options.screenshotPath);
    ASSERT_TRUE(picture.Loaded());
    // The box spans 70..470 across, 280..680 down; the 2:1 picture fills 70..470 by 380..580.
    const auto left = picture.At(120, 480), right = picture.At(420, 480);
    EXPECT_GT(left.r, 250);
    EXPECT_LT(left.g, 5);
    EXPECT_GT(right.g, 250);
    EXPECT_NEAR(right.b, 128, 2);
    EXPECT_EQ(picture.At(270, 330).r, 0);   // above the picture, inside the box
    EXPECT_GT(picture.At(20, 940).r, 250);  // no picture: the plain colour, white
}

TEST_F(UiRendererTest, APictureMadeAtRunTimeIsDrawnInsteadOfTheSprite) {
    // Left half red, right half green, the bottom row see-through.
    auto picture = std::make_shared<PngImage>();
    picture->Width = 2;
    picture->Height = 2;
    picture->Pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0};
    Node* box = AddRect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, -400}, {400, 400});
    auto* image = box->AddComponent<Image>();
    image->spriteName = "Sprites/Missing";  // the picture wins over a sprite name
    image->texture = picture;
    image->cornerRadius = 40;
    const auto result = game.Run({});
    ASSERT_TRUE(result.screenshotTaken) << result.error;
    const Picture shot(options.screenshotPath);
    ASSERT_TRUE(shot.Loaded());
    // The box spans 70..470 across and 280..680 down.
    EXPECT_GT(shot.At(150, 350).r, 250);
    EXPECT_LT(shot.At(150, 350).g, 5);
    EXPECT_GT(shot.At(390, 350).g, 250);
    EXPECT_EQ(shot.At(150, 600).b, 0);  // the clear row shows the black behind
}

}  // namespace

namespace {

TEST_F(UiRendererTest, ABestFitTextShrinksUntilItFitsItsBox) {
    Node* node = AddRect(canvas, {0, 0}, {0, 0}, {0, 0}, {400, 120});
    auto* text = node->AddComponent<Text>();
    text->text = "a rather long sentence that cannot fit at this size";
    text->fontSize = 80;
    Renderer& renderer = game.GetRenderer();
    // Without best fit the size stays.
    EXPECT_EQ(UiRenderer::FittedStyle(renderer, *text, 1, 400, 120).pixelSize, 80);
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    const TextStyle fitted = UiRenderer::FittedStyle(renderer, *text, 1, 400, 120);
    EXPECT_LT(fitted.pixelSize, 80);
    const auto lines = renderer.Text().BreakLines(text->text, fitted, 400);
    EXPECT_LE(static_cast<float>(lines.size()) * renderer.Text().LineHeight(fitted), 120);
    // A short text keeps its size; one that never fits stops at the minimum.
    text->text = "ok";
    EXPECT_EQ(UiRenderer::FittedStyle(renderer, *text, 1, 400, 120).pixelSize, 80);
    text->text = "unbreakablewordfarwiderthanthebox";
    text->resizeTextMinSize = 20;
    EXPECT_EQ(UiRenderer::FittedStyle(renderer, *text, 1, 100, 120).pixelSize, 20);
}

}  // namespace
