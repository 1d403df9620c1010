/*
 * Opens the game's window, or an offscreen one, and runs its frame loop. Open settles the size and
 * builds the drawing objects; Run measures each frame's time and passes it to RunFrame, which
 * takes input, steps the engine, draws and presents. Pointer events from the window and from the
 * keyboard control meet in one handler, where the ad layer has first call before Feed hands them
 * to the engine. Run needs a successful Open before it, and m_elapsed, the sum of the stepped
 * times, decides when screenshots and statistics begin.
 */
#include "app/GameWindow.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/engine/Camera.h"
#include "platform/engine/InputFeeder.h"
#include "platform/services/AdService.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/LookDrawers.h"
#include "platform/storage/PreferenceStore.h"
#include "scoring/LevelPause.h"

namespace Quillfen::App {
namespace {

// The keys the game reads as keys. Escape is the phone's back button (popups close on it); the
// list keys move the song lists.
std::optional<Platform::KeyCode> GameKeyCode(Platform::KeyAction action) {
    using A = Platform::KeyAction;
    using K = Platform::KeyCode;
    // Actions without a key code here give nullopt; RunFrame then sends no key to the engine but
    // still tells the keyboard control and the key callback.
    switch (action) {
        case A::Back: return K::Escape;
        case A::Enter: return K::Return;
        case A::Up: return K::UpArrow;
        case A::Down: return K::DownArrow;
        case A::PageUp: return K::PageUp;
        case A::PageDown: return K::PageDown;
        case A::Home: return K::Home;
        case A::End: return K::End;
        default: return std::nullopt;
    }
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

namespace {

// Only the stored width and height are checked, since a placement without a size is of no use. The
// key order x, y, width, height must stay the same as in RememberPlacement.
std::optional<Platform::Window::Placement> RememberedPlacement() {
    using Platform::PreferenceStore;
    const auto& keys = GameWindow::kPlacementKeys;
    if (!PreferenceStore::HasKey(keys[2]) || !PreferenceStore::HasKey(keys[3])) return std::nullopt;
    return Platform::Window::Placement{PreferenceStore::GetInt(keys[0]), PreferenceStore::GetInt(keys[1]),
                                       PreferenceStore::GetInt(keys[2]), PreferenceStore::GetInt(keys[3])};
}

void RememberPlacement(const Platform::Window::Placement& p) {
    using Platform::PreferenceStore;
    const auto& keys = GameWindow::kPlacementKeys;
    const int values[4] = {p.x, p.y, p.width, p.height};
    for (int i = 0; i < 4; ++i) PreferenceStore::SetInt(keys[i], values[i]);
    PreferenceStore::Save();
}

}  // namespace

// Takes "1280x720" and refuses "x720", "1280x" and "12x34x5", whose second part still holds an x.
// On false the outputs may already be changed: "1280x50" leaves 1280 and 50 behind, so callers
// must not use them.
bool GameWindow::ParseWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& digits, int& out) {
        // Five digits at most keep std::stoi within an int, and the checks above rule out empty
        // text, on which it would throw.
        if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return out >= 100 && out <= 16384;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() {
    // The next start opens the window where the player left it.
    if (m_rememberPlacement)
        if (const auto placement = m_window.CurrentPlacement()) RememberPlacement(*placement);
    // Users go before what they use: the ad layer and the UI renderer refer to the texture cache,
    // and the cache and the renderer were made from the window's renderer handle, so the window
    // closes last.
    m_adLayer.reset();
    m_uiRenderer.reset();
    m_textures.reset();
    m_renderer.reset();
    m_window.Close();
}

// On false, out is untouched and RunFrame leaves the scene undrawn.
bool GameWindow::MainCameraProjection(Platform::Vector2 viewport, Platform::CameraProjection& out) {
    const Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr) return false;
    const Platform::Node& node = camera->GetNode();
    out = Platform::CameraProjection({node.GetPosition(), node.GetLocalEulerAngles(),
                                           camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane},
                                          viewport);
    return true;
}

// Mouse events count as button 0; for the other sources the event's id is the finger number, so
// one finger must keep its id from press to release.
void GameWindow::Feed(const Platform::PointerEvent& e) {
    using Phase = Platform::PointerEvent::Phase;
    using Feeder = Platform::InputFeeder;
    if (e.source == Platform::PointerEvent::Source::Mouse) {
        if (e.phase == Phase::Began) Feeder::MouseDown(0, e.position);
        if (e.phase == Phase::Moved) Feeder::MouseMoved(e.position);
        if (e.phase == Phase::Ended) Feeder::MouseUp(0, e.position);
        return;
    }
    const int finger = static_cast<int>(e.id);
    if (e.phase == Phase::Began) Feeder::TouchBegan(finger, e.position);
    if (e.phase == Phase::Moved) Feeder::TouchMoved(finger, e.position);
    if (e.phase == Phase::Ended) Feeder::TouchEnded(finger, e.position);
}

// May be called again: the old drawing objects are dropped before the window is opened anew. If
// opening fails m_renderer stays null, which Run reports as an error.
Platform::Window::OpenResult GameWindow::Open(const Options& options) {
    m_options = options;
    m_adLayer.reset();
    m_uiRenderer.reset();
    m_textures.reset();
    m_renderer.reset();
    Platform::Window::Options wo = options.window;
    m_rememberPlacement = false;
    // `--window` sizes an offscreen window too, so headless pictures come in every shape.
    if (wo.offscreen && !options.sizeGiven && Desktop.size) {
        wo.width = Desktop.size->first;
        wo.height = Desktop.size->second;
    }
    // An explicit size wins, then the desktop setting, then the remembered placement. Only the
    // last case turns on m_rememberPlacement, so a size asked for one run does not replace the
    // player's own.
    if (!wo.offscreen && !options.sizeGiven) {
        if (Desktop.size) {
            wo.width = Desktop.size->first;
            wo.height = Desktop.size->second;
        } else {
            wo.fitToDisplay = true;
            wo.remembered = RememberedPlacement();
            m_rememberPlacement = true;
        }
    }
    if (!wo.offscreen) wo.fullscreen = wo.fullscreen || Desktop.fullscreen;
    auto result = m_window.Open(wo);
    if (result.status != Platform::Window::OpenStatus::Opened) return result;
    m_renderer = std::make_unique<Platform::Renderer>(m_window.RendererHandle());
    m_textures = std::make_unique<Platform::TextureCache>(m_window.RendererHandle());
    m_uiRenderer = std::make_unique<Platform::UiRenderer>(*m_textures);
    m_adLayer = std::make_unique<Platform::AdLayer>(*m_textures);
    // A player sits at a real window and closes ads; an offscreen window, an unattended run or one
    // that only takes a picture has nobody, and an ad left open would hold the game for ever.
    Platform::AdService::SetSimulatedViewer(options.stopAfterScreenshot || options.unattended ||
                                            options.window.offscreen);
    // The scene renderer outlives a second Open, so registering once is enough. The lambda reads
    // m_textures at each call because Open replaces the cache; a captured pointer would dangle.
    if (!m_looksRegistered)
        Platform::LookDrawers::Register(m_sceneRenderer, [this] { return m_textures.get(); });
    m_looksRegistered = true;
    return result;
}

GameWindow::RunResult GameWindow::Run(const Callbacks& callbacks) {
    RunResult result;
    if (!m_renderer) {
        result.error = "the window is not open";
        return result;
    }
    // Each run starts afresh: a Stop() made before Run has no effect, and screenshotAt counts from
    // here.
    m_stopRequested = false;
    m_elapsed = 0;
    const float fallback = 1.0f / 60.0f;
    Clock::time_point last = Clock::now();
    bool first = true;
    while (!m_stopRequested && (m_options.maxFrames <= 0 || result.frames < m_options.maxFrames)) {
        const Clock::time_point now = Clock::now();
        float dt = m_options.fixedFrameTime;
        if (dt <= 0) {
            // The first frame has no predecessor to measure from, so it steps 1/60 s. Time cut off
            // by the clamp is dropped, because last still moves to the real now: with a 0.1 s
            // limit, a 0.35 s stall steps 0.1 s and the other 0.25 s is not made up later.
            dt = first ? fallback : std::chrono::duration<float>(now - last).count();
            dt = std::clamp(dt, 0.0f, m_options.maxFrameTime);
        }
        last = now;
        first = false;
        RunFrame(callbacks, dt, result);
        ++result.frames;
        if (m_options.fixedFrameTime <= 0 && m_options.maxFrameRate > 0) {
            // Counted from the frame's start, so its work is part of the interval: at 240 frames a
            // second that is about 4.17 ms, and a frame that took 1.5 ms sleeps for about 2.7 ms.
            const auto earliest = now + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(1.0 / m_options.maxFrameRate));
            if (Clock::now() < earliest) std::this_thread::sleep_until(earliest);
        }
    }
    return result;
}

void GameWindow::RunFrame(const Callbacks& callbacks, float dt, RunResult& result) {
    const Clock::time_point start = Clock::now();
    Platform::Window::Handlers handlers;
    // What the ad layer takes reaches neither the engine nor the pointer callback.
    auto pointer = [&](const Platform::PointerEvent& e) {
        if (m_adLayer && m_adLayer->HandlePointer(e, m_window.PixelSize())) return;
        if (m_options.feedInput) Feed(e);
        if (callbacks.pointer) callbacks.pointer(e);
    };
    handlers.pointer = pointer;
    handlers.wheel = [&](int notches, Platform::Vector2 at) {
        if (m_options.feedInput) Platform::InputFeeder::MouseWheel(notches, at);
    };
    handlers.key = [&](Platform::KeyAction action, bool down) {
        // A full-screen ad has the keys: back closes it when it may be closed, nothing else reaches
        // the game under it.
        if (action != Platform::KeyAction::Fullscreen && Platform::AdService::Presentation()) {
            if (action == Platform::KeyAction::Back && down) Platform::AdService::PressClose();
            return;
        }
        m_keyboard.OnKey(action, down);
        // Escape is the phone's back button: the game reads it as a key (popups close on it).
        if (const auto code = GameKeyCode(action); code && m_options.feedInput) {
            if (down)
                Platform::InputFeeder::KeyDown(*code);
            else
                Platform::InputFeeder::KeyUp(*code);
        }
        if (callbacks.key) callbacks.key(action, down);
    };
    handlers.text = [&](std::string_view text) {
        if (m_options.feedInput) Platform::InputFeeder::TypeText(text);
    };
    handlers.focusLost = [&] {
        // Key releases go to the window that has the focus, so a steering key held now could
        // otherwise stay down.
        m_keyboard.ReleaseAll();
        // A player who left the window is not there to steer: a running level pauses.
        Corvala::LevelPause::PauseActive();
    };
    // Only sets the flag; the current frame is still stepped and finished before Run's loop sees
    // it.
    handlers.quit = [&] { m_stopRequested = true; };
    m_window.PollEvents(handlers);
    // The callback has the last word: its time is not clamped again, and the keyboard, the engine
    // and m_elapsed all use it.
    if (callbacks.frameTime) dt = callbacks.frameTime(dt);
    const Platform::Vector2 screen = m_window.PixelSize();
    Platform::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // Runs after the size is set and before the step, so steering touches fit this frame's screen
    // and are read in this frame. They pass through the same pointer handler, ads included.
    m_keyboard.Update(dt, screen, pointer);

    if (callbacks.beforeStep) callbacks.beforeStep(dt);
    Platform::Runtime::Step(dt);
    m_elapsed += dt;
    if (callbacks.afterStep) callbacks.afterStep(dt);
    const Clock::time_point stepped = Clock::now();

    // m_elapsed already includes this frame: with steps of 0.25 s and screenshotAt 1, the fourth
    // frame is the one pictured.
    const bool shotDue = !m_options.screenshotPath.empty() && m_elapsed >= m_options.screenshotAt;
    // Skipped frames still call afterDraw, so per-frame work there goes on, but they are neither
    // presented nor counted in the statistics.
    if (m_options.drawOnlyForScreenshots && !shotDue) {
        if (callbacks.afterDraw) callbacks.afterDraw();
        return;
    }
    m_renderer->Clear(clearColor);
    Platform::CameraProjection camera;
    if (callbacks.camera) {
        m_sceneRenderer.Draw(*m_renderer, callbacks.camera(screen));
    } else if (MainCameraProjection(screen, camera)) {
        m_sceneRenderer.Draw(*m_renderer, camera);
    }
    m_uiRenderer->Draw(*m_renderer);
    if (callbacks.drawOverlay) callbacks.drawOverlay(*m_renderer);
    if (m_adLayer) m_adLayer->Draw(*m_renderer);
    m_renderer->Flush();
    const Clock::time_point drawn = Clock::now();

    // Saved before Present, since SDL does not promise what the back buffer holds afterwards.
    if (shotDue) {
        std::string error;
        const bool ok = m_renderer->SavePng(m_options.screenshotPath, error);
        result.screenshotTaken = result.screenshotTaken || ok;
        if (!ok) result.error = error;
        m_options.screenshotPath.clear();  // one picture (or one failure) per request
        if (m_options.stopAfterScreenshot) m_stopRequested = true;
        // Called after the path is cleared, so the callback can request the next screenshot
        // without losing it.
        if (callbacks.screenshotTaken) callbacks.screenshotTaken(ok, error);
    }
    if (callbacks.afterDraw) callbacks.afterDraw();
    const Clock::time_point beforePresent = Clock::now();
    m_renderer->Present();
    const Clock::time_point presented = Clock::now();

    if (!m_options.frameStats || m_elapsed <= m_options.statsWarmup) return;
    // The total is the frame's own work; the wait for the display is counted apart.
    m_stats.Record(Platform::FrameStats::kUpdate, Milliseconds(start, stepped));
    m_stats.Record(Platform::FrameStats::kDraw, Milliseconds(stepped, drawn));
    m_stats.Record(Platform::FrameStats::kPresent, Milliseconds(beforePresent, presented));
    m_stats.Record(Platform::FrameStats::kTotal, Milliseconds(start, drawn));
}

}  // namespace Quillfen::App
