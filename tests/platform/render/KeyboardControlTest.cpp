#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/render/KeyboardControl.h"
#include "platform/render/Window.h"

using namespace Quillfen::Platform;

namespace {

using Phase = PointerEvent::Phase;
constexpr Vector2 kScreen{540, 960};

struct Recorder {
    std::vector<PointerEvent> events;
    KeyboardControl::Sink Sink() {
        return [this](const PointerEvent& e) { events.push_back(e); };
    }
};

TEST(KeyboardControlTest, HeldKeysDragSteadilyFromTheMiddle) {
    KeyboardControl keys(0.5f);
    Recorder r;
    keys.OnKey(KeyAction::Right, true);
    keys.Update(0.1f, kScreen, r.Sink());  // the press anchors the drag
    keys.Update(0.1f, kScreen, r.Sink());
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Left, true);  // both held: the finger rests
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Right, false);  // only left now: it turns
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Left, false);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.Update(0.1f, kScreen, r.Sink());  // nothing held, nothing sent

    struct Expected {
        Phase phase;
        float x;
    };
    const std::vector<Expected> expected{{Phase::Began, 270},
                                         {Phase::Moved, 297},
                                         {Phase::Moved, 324},
                                         {Phase::Moved, 297},
                                         {Phase::Ended, 297}};
    ASSERT_EQ(r.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.events[i].phase, expected[i].phase) << i;
        EXPECT_NEAR(r.events[i].position.x, expected[i].x, 1e-3) << i;
        EXPECT_EQ(r.events[i].position.y, 480) << i;
        EXPECT_EQ(r.events[i].id, KeyboardControl::kSteerId);
        EXPECT_EQ(r.events[i].source, PointerEvent::Source::Keyboard);
    }
}

TEST(KeyboardControlTest, TapsLastOneFrameAndNeverOverlap) {
    KeyboardControl keys;
    Recorder r;
    keys.OnKey(KeyAction::Tap, true);
    keys.OnKey(KeyAction::Tap, false);
    keys.OnKey(KeyAction::Tap, true);  // a second tap before the first was seen
    keys.OnKey(KeyAction::Tap, false);
    for (int i = 0; i < 5; ++i) keys.Update(1.0f / 60, kScreen, r.Sink());
    std::vector<Phase> phases;
    for (const PointerEvent& e : r.events) {
        EXPECT_EQ(e.id, KeyboardControl::kTapId);
        phases.push_back(e.phase);
    }
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Ended, Phase::Began, Phase::Ended}));
}

// Space is a finger resting on the glass while it is held; a movement key pressed meanwhile
// slides that same finger, and the finger lifts only once every key is up.
TEST(KeyboardControlTest, AHeldSpaceKeepsTheFingerDownAndSteeringMovesIt) {
    KeyboardControl keys(0.5f);
    Recorder r;
    keys.OnKey(KeyAction::Tap, true);
    for (int i = 0; i < 3; ++i) keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Right, true);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Tap, false);  // Right still holds it
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Right, false);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.Update(0.1f, kScreen, r.Sink());
    std::vector<Phase> phases;
    for (const PointerEvent& e : r.events) {
        EXPECT_EQ(e.id, KeyboardControl::kTapId);
        phases.push_back(e.phase);
    }
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Moved, Phase::Moved, Phase::Ended}));
    EXPECT_NEAR(r.events.back().position.x, 270 + 2 * 27, 1e-3);
    EXPECT_FALSE(keys.Steering());
}

// A Space press while a movement key holds the finger is no second finger and no lift.
TEST(KeyboardControlTest, SpaceUnderASteeringFingerAddsNoTouch) {
    KeyboardControl keys;
    Recorder r;
    keys.OnKey(KeyAction::Left, true);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.OnKey(KeyAction::Tap, true);
    keys.OnKey(KeyAction::Tap, false);
    keys.OnKey(KeyAction::Left, false);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.Update(0.1f, kScreen, r.Sink());
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].phase, Phase::Began);
    EXPECT_EQ(r.events[1].phase, Phase::Ended);
}

TEST(KeyboardControlTest, LosingFocusEndsTheDrag) {
    KeyboardControl keys;
    Recorder r;
    keys.OnKey(KeyAction::Left, true);
    keys.Update(0.1f, kScreen, r.Sink());
    keys.ReleaseAll();
    keys.Update(0.1f, kScreen, r.Sink());
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events.back().phase, Phase::Ended);
    EXPECT_FALSE(keys.Steering());
}

// Real SDL events through the window: the game's keys are reported once (no repeats), others not
// at all, and F11 switches fullscreen.
TEST(WindowInputTest, WindowReportsTheGameKeys) {
    Window window;
    Window::Options options;
    options.offscreen = true;
    ASSERT_EQ(window.Open(options).status, Window::OpenStatus::Opened);
    struct Key {
        SDL_Keycode code;
        Uint8 repeat;
    };
    for (const Key k :
         {Key{SDLK_LEFT, 0}, Key{SDLK_a, 0}, Key{SDLK_d, 0}, Key{SDLK_RIGHT, 1}, Key{SDLK_SPACE, 0},
          Key{SDLK_RETURN, 0}, Key{SDLK_ESCAPE, 0}, Key{SDLK_q, 0}, Key{SDLK_F11, 0}, Key{SDLK_UP, 0},
          Key{SDLK_DOWN, 0}, Key{SDLK_PAGEUP, 0}, Key{SDLK_PAGEDOWN, 0}, Key{SDLK_HOME, 0}, Key{SDLK_END, 0}}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.code;
        e.key.repeat = k.repeat;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::vector<KeyAction> seen;
    Window::Handlers handlers;
    handlers.key = [&](KeyAction a, bool down) {
        EXPECT_TRUE(down);
        seen.push_back(a);
    };
    window.PollEvents(handlers);
    EXPECT_EQ(seen,
              (std::vector<KeyAction>{KeyAction::Left, KeyAction::Left, KeyAction::Right, KeyAction::Tap,
                                      KeyAction::Enter, KeyAction::Back, KeyAction::Fullscreen, KeyAction::Up,
                                      KeyAction::Down, KeyAction::PageUp, KeyAction::PageDown, KeyAction::Home,
                                      KeyAction::End}));
    EXPECT_TRUE(window.IsFullscreen());
}

// A mouse drag becomes press, move and release with positions from the bottom-left corner, a
// finger a touch; a drag cut short by losing focus still ends.
TEST(WindowInputTest, MouseDragAndFingersBecomePointerEvents) {
    Window window;
    Window::Options options;
    options.offscreen = true;
    ASSERT_EQ(window.Open(options).status, Window::OpenStatus::Opened);
    const Vector2 size = window.PixelSize();
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEMOTION, 10, 10);  // not pressed: no drag
    push(SDL_MOUSEBUTTONDOWN, 100, 200);
    push(SDL_MOUSEMOTION, 150, 200);
    push(SDL_MOUSEBUTTONUP, 150, 200);
    push(SDL_MOUSEBUTTONDOWN, 20, 30);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);
    SDL_Event copied{};  // SDL's mouse copy of a touch is not a second press
    copied.type = SDL_MOUSEBUTTONUP;
    copied.button.which = SDL_TOUCH_MOUSEID;
    copied.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&copied);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);

    std::vector<PointerEvent> events;
    Window::Handlers handlers;
    handlers.pointer = [&](const PointerEvent& e) { events.push_back(e); };
    window.PollEvents(handlers);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].phase, Phase::Began);
    EXPECT_EQ(events[0].position.x, 100 * size.x / 540);
    EXPECT_EQ(events[0].position.y, size.y - 200 * size.y / 960);
    EXPECT_EQ(events[1].phase, Phase::Moved);
    EXPECT_EQ(events[2].phase, Phase::Ended);
    EXPECT_EQ(events[3].phase, Phase::Began);
    EXPECT_EQ(events[4].source, PointerEvent::Source::Touch);
    EXPECT_EQ(events[4].id, 7);
    EXPECT_EQ(events[4].position.x, 0.25f * size.x);
    EXPECT_EQ(events[4].position.y, 0.25f * size.y);
    EXPECT_EQ(events[5].phase, Phase::Ended);  // focus lost ends the mouse drag where it was
    EXPECT_EQ(events[5].source, PointerEvent::Source::Mouse);
    EXPECT_EQ(events[5].position.x, events[3].position.x);
}

}  // namespace
