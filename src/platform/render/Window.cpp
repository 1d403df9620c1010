#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Quillfen::Platform {

Window::~Window() {
    Close();
}

namespace {

// Without a runtime folder no Wayland compositor can be reached, and the Wayland library says so
// on stderr when SDL tries it ("XDG_RUNTIME_DIR is invalid or not set"), which means nothing to a
// player. Then SDL is asked for its other video drivers, in its own order; empty when SDL may try
// all of them (or the player named one).
std::string QuietVideoDrivers() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return {};
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') return {};
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    return drivers;
}

}  // namespace

Window::Placement Window::FitPortrait(const Placement& usable) {
    const int roomHeight = std::max(0, usable.height - kTitleBarAllowance);
    int height = std::min(roomHeight, kMaxHeight);
    int width = height * 9 / 16;
    if (width > usable.width) {
        width = std::min(std::max(0, usable.width), kMaxWidth);
        height = width * 16 / 9;
    }
    const int top = usable.y + kTitleBarAllowance + (roomHeight - height) / 2;
    return {usable.x + (usable.width - width) / 2, top, width, height};
}

bool Window::Fits(const Placement& w, const Placement& usable) {
    return w.width >= kMinWidth && w.height >= kMinHeight && w.x >= usable.x &&
           w.y - kTitleBarAllowance >= usable.y && w.x + w.width <= usable.x + usable.width &&
           w.y + w.height <= usable.y + usable.height;
}

std::optional<Window::Placement> Window::CurrentPlacement() const {
    if (m_window == nullptr) return std::nullopt;
    if (m_fullscreen) return m_windowed;
    Placement p;
    SDL_GetWindowPosition(m_window, &p.x, &p.y);
    SDL_GetWindowSize(m_window, &p.width, &p.height);
    return p;
}

Window::OpenResult Window::Open(const Options& options) {
    Close();
    // Asked for in code, so it wins over SDL_VIDEODRIVER in the environment.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else if (const std::string drivers = QuietVideoDrivers(); !drivers.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Without a display SDL's video system has no driver to start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {OpenStatus::NoDisplay, std::string("no display available (") + SDL_GetError() + ")"};
    }
    m_videoInitialised = true;
    // Offscreen (asked for here or through SDL_VIDEODRIVER) there is no display to accelerate, and
    // its GL surfaces do not follow a resize: its picture stays in plain memory, drawn in software,
    // which also reads back exactly what was drawn.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    // SDL falls back to its offscreen driver when it finds no display at all; unless someone
    // asked for offscreen, that means there is no display to show the game on.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (offscreen && !options.offscreen && (asked == nullptr || *asked == '\0')) {
        Close();
        return {OpenStatus::NoDisplay, "no display available"};
    }
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    Placement place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                    options.width, options.height};
    SDL_Rect usable{};
    if (options.fitToDisplay && !offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const Placement area{usable.x, usable.y, usable.w, usable.h};
        place = options.remembered && Fits(*options.remembered, area) ? *options.remembered : FitPortrait(area);
    }
    m_window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (m_window == nullptr) {
        OpenResult result{OpenStatus::Failed, std::string("cannot create the window: ") + SDL_GetError()};
        Close();
        return result;
    }
    m_fullscreen = false;
    if (options.fullscreen) SetFullscreen(true);

    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!offscreen) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (m_renderer == nullptr) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer == nullptr) {
        OpenResult result{OpenStatus::Failed, std::string("cannot create a renderer: ") + SDL_GetError()};
        Close();
        return result;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return {OpenStatus::Opened, {}};
}

void Window::Close() {
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoInitialised = false;
    m_mouseDown = false;
    m_fullscreen = false;
    m_windowed.reset();
}

Vector2 Window::PixelSize() const {
    if (m_renderer == nullptr) return {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::SetSize(int width, int height) {
    if (m_window != nullptr) SDL_SetWindowSize(m_window, width, height);
}

// Fullscreen is a frameless window over the whole display it is on. SDL's own fullscreen asks the
// window manager, and with none (a bare X server, as under xvfb) nothing changes on the screen
// while SDL reports the display's size: the game then drew a full-display picture into the old
// small window. Moving and sizing the window ourselves works with or without a window manager.
void Window::SetFullscreen(bool fullscreen) {
    if (m_window == nullptr || fullscreen == m_fullscreen) return;
    if (fullscreen) {
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) return;
        m_windowed = CurrentPlacement();
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
        SDL_RaiseWindow(m_window);
        m_fullscreen = true;
        return;
    }
    m_fullscreen = false;
    SDL_SetWindowBordered(m_window, SDL_TRUE);
    if (m_windowed) {
        SDL_SetWindowSize(m_window, m_windowed->width, m_windowed->height);
        SDL_SetWindowPosition(m_window, m_windowed->x, m_windowed->y);
    }
}

std::string Window::RendererName() const {
    SDL_RendererInfo info{};
    if (m_renderer == nullptr || SDL_GetRendererInfo(m_renderer, &info) != 0) return {};
    return info.name;
}

bool Window::MapKey(int keycode, KeyAction& action) {
    switch (keycode) {
        case SDLK_LEFT:
        case SDLK_a:
            action = KeyAction::Left;
            return true;
        case SDLK_RIGHT:
        case SDLK_d:
            action = KeyAction::Right;
            return true;
        case SDLK_SPACE:
            action = KeyAction::Tap;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            action = KeyAction::Enter;
            return true;
        case SDLK_UP:
            action = KeyAction::Up;
            return true;
        case SDLK_DOWN:
            action = KeyAction::Down;
            return true;
        case SDLK_PAGEUP:
            action = KeyAction::PageUp;
            return true;
        case SDLK_PAGEDOWN:
            action = KeyAction::PageDown;
            return true;
        case SDLK_HOME:
            action = KeyAction::Home;
            return true;
        case SDLK_END:
            action = KeyAction::End;
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            action = KeyAction::Back;
            return true;
        case SDLK_F11:
            action = KeyAction::Fullscreen;
            return true;
        default:
            return false;
    }
}

Vector2 Window::ToScreenPoint(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const Vector2 pixels = PixelSize();
    const float sx = ww > 0 ? pixels.x / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? pixels.y / static_cast<float>(wh) : 1.0f;
    return {windowX * sx, pixels.y - windowY * sy};
}

void Window::PollEvents(const Handlers& handlers) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Dispatch(event, handlers);
}

void Window::Dispatch(const SDL_Event& event, const Handlers& handlers) {
    auto pointer = [&](PointerEvent::Phase phase, PointerEvent::Source source, long long id, Vector2 at) {
        if (handlers.pointer) handlers.pointer(PointerEvent{phase, source, id, at});
    };
    const Vector2 pixels = PixelSize();
    switch (event.type) {
        case SDL_QUIT:
            if (handlers.quit) handlers.quit();
            break;
        case SDL_TEXTINPUT:
            if (handlers.text) handlers.text(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Backspace repeats while held, as it does in any text field.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE && handlers.text) {
                handlers.text("\b");
                break;
            }
            KeyAction action{};
            if (event.key.repeat != 0 || !MapKey(event.key.keysym.sym, action)) break;
            const bool down = event.type == SDL_KEYDOWN;
            if (action == KeyAction::Fullscreen && down) ToggleFullscreen();
            if (handlers.key) handlers.key(action, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would double them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == m_mouseDown) break;
            m_mouseDown = down;
            m_mousePosition =
                ToScreenPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            pointer(down ? PointerEvent::Phase::Began : PointerEvent::Phase::Ended,
                    PointerEvent::Source::Mouse, 0, m_mousePosition);
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            m_mousePosition =
                ToScreenPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            pointer(PointerEvent::Phase::Moved, PointerEvent::Source::Mouse, 0, m_mousePosition);
            break;
        case SDL_MOUSEWHEEL: {
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches != 0 && handlers.wheel)
                handlers.wheel(notches, ToScreenPoint(static_cast<float>(event.wheel.mouseX),
                                                      static_cast<float>(event.wheel.mouseY)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const PointerEvent::Phase phase = event.type == SDL_FINGERDOWN ? PointerEvent::Phase::Began
                                              : event.type == SDL_FINGERUP ? PointerEvent::Phase::Ended
                                                                           : PointerEvent::Phase::Moved;
            const Vector2 at{event.tfinger.x * pixels.x, (1 - event.tfinger.y) * pixels.y};
            pointer(phase, PointerEvent::Source::Touch, static_cast<long long>(event.tfinger.fingerId), at);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) break;
            // A drag that loses its window would otherwise never end.
            if (m_mouseDown) {
                m_mouseDown = false;
                pointer(PointerEvent::Phase::Ended, PointerEvent::Source::Mouse, 0, m_mousePosition);
            }
            if (handlers.focusLost) handlers.focusLost();
            break;
        default:
            break;
    }
}

}  // namespace Quillfen::Platform
