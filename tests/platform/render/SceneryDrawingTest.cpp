/*
 * Checks how a scene turns into drawing, at several depths. One test runs the whole game window
 * for two frames and examines its screenshot; the others fill a DrawList, directly or through
 * SceneRenderer's Gather, and count vertices or read the fog without drawing anything. Tests that
 * build nodes do so in SceneLoader's active scene and end with its Shutdown, after the last use of
 * those nodes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderTestSupport.h"
#include "app/GameWindow.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/DrawList.h"
#include "platform/render/LookDrawers.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;

namespace {

// Anchors from (0, 0) to (1, 1) tie the image to the corners of its parent, so it stretches with
// the canvas whatever size that has.
Node* FullScreenImage(Scene& scene, Node* canvas, Color color) {
    Node* node = scene.CreateNode("image", canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    node->AddComponent<Image>()->color = color;
    return node;
}

}  // namespace

TEST(SceneryDrawingTest, ABackdropCanvasLiesBehindTheSceneAndAnOverlayOverIt) {
    GameWindow game;
    GameWindow::Options options;
    options.window.offscreen = true;
    options.fixedFrameTime = 1.0f / 60;
    // Ends Run by itself after two frames; at the fixed frame time each of them advances by 1/60
    // second.
    options.maxFrames = 2;
    options.screenshotPath = RenderTest::TempFile("backdrop.png");
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    Scene& scene = *SceneLoader::ActiveScene();
    Node* cameraNode = scene.CreateNode("Main Camera");
    // The camera stands 5 in front of the box at the origin. The box is scaled to 2, so it covers
    // the centre of the view but not the sides.
    cameraNode->SetPosition({0, 0, -5});
    auto* camera = cameraNode->AddComponent<Camera>();
    Node* box = scene.CreateNode("box");
    box->SetLocalScale({2, 2, 2});
    auto* mesh = box->AddComponent<MeshRenderer>();
    mesh->meshName = "Cube";
    // Unlit keeps the blue at full strength, which the check for more than 200 at the centre
    // relies on.
    mesh->materialName = "Unlit";
    mesh->color = {0, 0, 1, 1};
    Node* sky = scene.CreateNode("sky");
    sky->AddComponent<RectTransform>();
    // The camera makes this canvas a backdrop of the scene. The overlay below sets none and is
    // drawn by the UI renderer.
    sky->AddComponent<Canvas>()->worldCamera = camera;
    FullScreenImage(scene, sky, {1, 0, 0, 1});
    Node* overlay = scene.CreateNode("overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<CanvasScaler>();
    overlay->AddComponent<Canvas>();
    Node* corner = scene.CreateNode("corner", overlay);
    auto* rect = corner->AddComponent<RectTransform>();
    // The anchors cover the full width and a tenth of the height, so the green stays clear of the
    // points probed at half height.
    rect->SetAnchors({0, 0.9f}, {1, 1});
    corner->AddComponent<Image>()->color = {0, 1, 0, 1};
    game.Run({});
    // Read before Shutdown takes the scene down.
    const int drawn = game.GetUiRenderer()->DrawnLastFrame();
    SceneLoader::Shutdown();
    EXPECT_EQ(drawn, 1) << "the overlay's image; the backdrop is the scene's";

    Picture picture(options.screenshotPath);
    ASSERT_TRUE(picture.Loaded());
    const auto centre = picture.At(picture.Width() / 2, picture.Height() / 2);
    EXPECT_GT(centre.b, 200) << "the box covers the backdrop";
    EXPECT_LT(centre.r, 50);
    // Ten pixels from the right edge, beyond the box, only the backdrop can give red.
    const auto side = picture.At(picture.Width() - 10, picture.Height() / 2);
    EXPECT_GT(side.r, 200) << "the backdrop fills the rest";
    int green = 0;
    for (int y = 0; y < picture.Height(); y += 5)
        for (int x = 0; x < picture.Width(); x += 5) {
            const auto p = picture.At(x, y);
            if (p.g > 200 && p.r < 50) ++green;
        }
    // Sampling each fifth pixel both ways, 50 hits stand for about 1250 green pixels.
    EXPECT_GT(green, 50) << "an overlay lies over the backdrop";
}

TEST(SceneryDrawingTest, ARepeatedPictureIsCutIntoWholeCellsWithinItsEdges) {
    Window window;
    Window::Options options;
    options.offscreen = true;
    ASSERT_EQ(window.Open(options).status, Window::OpenStatus::Opened);
    // The texture gets no pixels: only the cutting is tested, and nothing is drawn.
    SDL_Texture* texture =
        SDL_CreateTexture(window.RendererHandle(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    ASSERT_NE(texture, nullptr);
    const CameraProjection camera({{0, 5, -10}, {20, 0, 0}}, {540, 960});
    DrawList list;
    // Two repeats across, three along, shifted by half a repeat: 2 x 4 cells (0.5 + 1 + 1 + 0.5).
    list.AddTiledWorldQuad(camera, {{{-3, 0, 40}, {3, 0, 40}, {3, 0, 5}, {-3, 0, 5}}}, {1, 1, 1, 1}, texture,
                           {2, 3}, {0, 0.5f});
    ASSERT_EQ(list.ItemCount(), 1u);
    // Each cell is two triangles of three vertices, so 2 x 4 cells give 48, all in the single
    // item.
    EXPECT_EQ(list.VertexCount(), 2u * 4u * 6u);
    SDL_DestroyTexture(texture);
}

// An active RenderSettings takes precedence over the fog set on the renderer, and switching its
// node off brings the renderer's own fog back at the next Gather.
TEST(SceneryDrawingTest, ASceneWithRenderSettingsGivesTheFogItsColour) {
    Scene& scene = *SceneLoader::ActiveScene();
    auto* settings = scene.CreateNode("settings")->AddComponent<RenderSettings>();
    settings->fog = true;
    settings->fogColor = {0, 1, 0, 1};
    settings->fogStartDistance = 1;
    settings->fogEndDistance = 2;
    EXPECT_EQ(RenderSettings::Active(), settings);
    SceneRenderer renderer;
    // The renderer's own fog is off, so fog in the list can only come from the settings.
    renderer.SetFog({false, {}, 0, 0});
    renderer.RegisterLook<MeshRenderer>(&LookDrawers::DrawMesh);
    Node* box = scene.CreateNode("box");
    box->SetPosition({0, 0, 50});
    box->AddComponent<MeshRenderer>()->meshName = "Cube";
    renderer.Gather(CameraProjection({{0, 0, 0}, {0, 0, 0}}, {540, 960}));
    EXPECT_TRUE(renderer.LastList().GetFog().enabled);
    EXPECT_EQ(renderer.LastList().GetFog().color, settings->fogColor);
    // Switching off the node is enough; the component stays where it is, but Active no longer
    // returns it.
    settings->GetNode().SetActive(false);
    EXPECT_EQ(RenderSettings::Active(), nullptr);
    renderer.Gather(CameraProjection({{0, 0, 0}, {0, 0, 0}}, {540, 960}));
    EXPECT_FALSE(renderer.LastList().GetFog().enabled) << "the renderer's own fog again";
    SceneLoader::Shutdown();
}

TEST(SceneryDrawingTest, APictureFarBeyondTheWindowIsLeftOutAndAPlainShapeKept) {
    DrawList list;
    SDL_Texture* const picture = reinterpret_cast<SDL_Texture*>(0x1);  // never drawn: only a tag
    const Vertex near{{100, 100}, {1, 1, 1, 1}, {0, 0}};
    const Vertex far{{50000, 100}, {1, 1, 1, 1}, {1, 0}};
    list.Begin(10, picture);
    // One corner at x = 50000 is enough to leave out the whole textured triangle.
    list.AddTriangle(near, far, {{100, 300}, {1, 1, 1, 1}, {0, 1}});
    list.AddTriangle(near, {{300, 100}, {1, 1, 1, 1}, {1, 0}}, {{100, 300}, {1, 1, 1, 1}, {0, 1}});
    EXPECT_EQ(list.VertexCount(), 3u) << "only the triangle within reach";
    list.Begin(10);
    list.AddTriangle(near, far, {{100, 300}, {1, 1, 1, 1}, {0, 1}});
    // The count runs over both batches: 3 from the picture and 3 from the plain triangle, which
    // keeps its far corner.
    EXPECT_EQ(list.VertexCount(), 6u) << "plain shapes are cut by the renderer itself";
}
