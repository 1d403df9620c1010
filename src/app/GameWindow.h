#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AdLayer.h"
#include "platform/render/FrameStats.h"
#include "platform/render/KeyboardControl.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/PointerEvent.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"

namespace Quillfen::App {

// The game in a window: each frame polls the window's events and feeds them to the engine's input
// (mouse as the mouse, fingers and the keyboard's steering and taps as touches), sets the screen
// size, steps the engine by the real frame time (clamped), draws the scene through the main
// camera, then the display toolkit, then the overlays, takes the screenshot when its time has
// come, and shows the frame.
class GameWindow {
public:
    struct Options {
        Platform::Window::Options window;
        std::string screenshotPath;  // empty: no screenshot
        double screenshotAt = 0;     // seconds of frame time since the loop started
        bool stopAfterScreenshot = false;
        // Nobody at the window closes ads by hand (a script, autoplay): the ad service's viewer does.
        bool unattended = false;
        bool frameStats = false;
        // Frames of the first seconds (window mapping, first glyphs) are left out of the stats.
        double statsWarmup = 1.0;
        float maxFrameTime = 0.1f;  // a longer frame (a stall, a dragged window) steps only this much
        // Above 0: every frame steps exactly this, whatever the clock says (reproducible captures).
        float fixedFrameTime = 0;
        long maxFrames = 0;  // 0: until the window is closed or Stop() is called
        // Real-time runs never go faster than this, so a display without vsync (a virtual one, a
        // software GPU) does not spin a core at hundreds of frames a second. 0: no limit.
        float maxFrameRate = 240;
        bool feedInput = true;  // pass pointer events to the engine's InputFeeder
        // Draws only the frames a screenshot is taken of (headless runs, where drawing in
        // software costs far more than the frame itself).
        bool drawOnlyForScreenshots = false;
    };
    struct Callbacks {
        // Presses, moves and releases of the mouse, fingers and the keyboard's steering, as they
        // are fed to the engine's input.
        std::function<void(const Platform::PointerEvent&)> pointer;
        // Back (Escape), Tap (Space, Enter), Left/Right and Fullscreen (F11, already toggled).
        std::function<void(Platform::KeyAction, bool down)> key;
        // The time this frame steps, from the measured one (a clock that follows the music).
        std::function<float(float dt)> frameTime;
        // Before the engine steps, with this frame's time.
        std::function<void(float dt)> beforeStep;
        // After the engine stepped; a place to record figures into Stats().
        std::function<void(float dt)> afterStep;
        // The camera to draw the scene through, for the current drawable size. Unset: the main
        // camera (Camera::Main); without one the scene is not drawn.
        std::function<Platform::CameraProjection(Platform::Vector2 viewport)> camera;
        // After the scene and the display toolkit: debug overlays.
        std::function<void(Platform::Renderer&)> drawOverlay;
        // Once the frame is drawn (and any screenshot of it taken), before it is shown.
        std::function<void()> afterDraw;
        // Each screenshot request's outcome.
        std::function<void(bool ok, const std::string& error)> screenshotTaken;
    };
    struct RunResult {
        long frames = 0;
        bool screenshotTaken = false;
        std::string error;  // a screenshot that could not be written
    };

    GameWindow();
    ~GameWindow();

    Platform::Window::OpenResult Open(const Options& options);
    RunResult Run(const Callbacks& callbacks);
    // A screenshot at that time of the next Run (replacing the one of the options). Each request,
    // from the options or from here, takes one picture.
    void RequestScreenshot(std::string path, double atSeconds) {
        m_options.screenshotPath = std::move(path);
        m_options.screenshotAt = atSeconds;
    }
    // Ends Run after the current frame.
    void Stop() { m_stopRequested = true; }

    Platform::Window& GetWindow() { return m_window; }
    Platform::Renderer& GetRenderer() { return *m_renderer; }
    Platform::SceneRenderer& GetSceneRenderer() { return m_sceneRenderer; }
    Platform::UiRenderer* GetUiRenderer() { return m_uiRenderer.get(); }

    // The main camera's view over a viewport, if there is an enabled camera.
    static bool MainCameraProjection(Platform::Vector2 viewport, Platform::CameraProjection& out);
    // Hands a pointer event to the engine's input.
    static void Feed(const Platform::PointerEvent& event);
    Platform::FrameStats& Stats() { return m_stats; }
    Platform::Color clearColor{0.06f, 0.05f, 0.12f, 1};

private:
    void RunFrame(const Callbacks& callbacks, float dt, RunResult& result);

    Options m_options;
    Platform::Window m_window;
    std::unique_ptr<Platform::Renderer> m_renderer;
    std::unique_ptr<Platform::TextureCache> m_textures;
    std::unique_ptr<Platform::UiRenderer> m_uiRenderer;
    std::unique_ptr<Platform::AdLayer> m_adLayer;  // the ad service's ads, over everything
    Platform::SceneRenderer m_sceneRenderer;
    Platform::KeyboardControl m_keyboard;
    Platform::FrameStats m_stats;
    bool m_looksRegistered = false;
    double m_elapsed = 0;
    bool m_stopRequested = false;
};

}  // namespace Quillfen::App
