#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/render/PointerEvent.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace Quillfen::Platform {

// The game's window and its SDL renderer. Opening it tells apart "no display here" (the caller
// then runs headless) from other failures.
class Window {
public:
    // A window's place and size on the desktop: the top-left corner of its drawing area and that
    // area's size, in desktop units (display areas are given the same way).
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Placement&) const = default;
    };
    // The largest window the game opens on its own (the phone's full-HD portrait screen).
    static constexpr int kMaxWidth = 1080;
    static constexpr int kMaxHeight = 1920;
    // Room kept above the drawing area for the window manager's title bar.
    static constexpr int kTitleBarAllowance = 32;
    // Smaller than this a remembered window is not reused.
    static constexpr int kMinWidth = 180;
    static constexpr int kMinHeight = 320;

    // The largest 9:16 portrait window (at most 1080 x 1920) whose drawing area and title bar fit
    // the usable display area, centred in it.
    static Placement FitPortrait(const Placement& usable);
    // Whether a window (with its title bar) lies wholly inside the usable area, at a usable size.
    static bool Fits(const Placement& window, const Placement& usable);

    struct Options {
        std::string title = "Quillfen";
        int width = 540;  // portrait by default, like the phone the game was made for
        int height = 960;
        bool resizable = true;
        bool vsync = true;
        bool fullscreen = false;
        // SDL's offscreen video driver: a real window and renderer with nothing on a screen
        // (tests, screenshots on machines without a display).
        bool offscreen = false;
        // On a real display: place the window by the display instead of width and height - the
        // remembered placement when it still fits the usable area, else FitPortrait of it.
        bool fitToDisplay = false;
        std::optional<Placement> remembered;
    };
    enum class OpenStatus { Opened, NoDisplay, Failed };
    struct OpenResult {
        OpenStatus status = OpenStatus::Failed;
        std::string message;
    };
    // What the window's events mean to the game; unset handlers are skipped.
    struct Handlers {
        std::function<void(const PointerEvent&)> pointer;
        std::function<void(KeyAction, bool down)> key;  // no key repeats
        // Wheel notches (positive away from the user) at a screen point.
        std::function<void(int notches, Vector2 at)> wheel;
        // Typed text in UTF-8; Backspace comes as "\b".
        std::function<void(std::string_view text)> text;
        std::function<void()> focusLost;
        std::function<void()> quit;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    OpenResult Open(const Options& options);
    void Close();
    bool IsOpen() const { return m_renderer != nullptr; }

    // Drains SDL's event queue. F11 toggles fullscreen here and is reported too.
    void PollEvents(const Handlers& handlers);

    // Drawable size in pixels (may differ from the window size on high-density screens).
    Vector2 PixelSize() const;
    void SetSize(int width, int height);
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    bool IsFullscreen() const { return m_fullscreen; }
    // Where the window is now; while fullscreen, where it was before (where it goes back to).
    std::optional<Placement> CurrentPlacement() const;
    // The renderer's name ("opengl", "software", ...), for logs.
    std::string RendererName() const;

    SDL_Window* Handle() const { return m_window; }
    SDL_Renderer* RendererHandle() const { return m_renderer; }

    // The game's meaning of an SDL key code, or false for keys the game does not use.
    static bool MapKey(int keycode, KeyAction& action);

private:
    void Dispatch(const SDL_Event& event, const Handlers& handlers);
    Vector2 ToScreenPoint(float windowX, float windowY) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoInitialised = false;
    bool m_fullscreen = false;
    std::optional<Placement> m_windowed;  // where the window was before it went fullscreen
    bool m_mouseDown = false;
    Vector2 m_mousePosition{};
};

}  // namespace Quillfen::Platform
