/*
 * Turns a queue of input events into a picture of touches, buttons and keys that stays fixed for a
 * frame. Enqueue only stores events; BeginFrame clears what belonged to the last frame, then
 * applies events from the front until one of the Apply functions returns false. That event and
 * everything behind it wait, which keeps the order across fingers, mouse and keys. The getters
 * just read the shared State.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Quillfen::Platform {
namespace {

using Event = Input::Event;

// The held arrays last until a release, while down, up and wheel describe a single frame and are
// cleared by BeginFrame.
struct State {
    std::deque<Event> queue;
    std::vector<Touch> touches;
    bool held[Input::kMouseButtons] = {};
    bool down[Input::kMouseButtons] = {};
    bool up[Input::kMouseButtons] = {};
    Vector2 mouse;
    float wheel = 0;
    Vector2 wheelAt;
    bool keyHeld[Input::kKeys] = {};
    bool keyDown[Input::kKeys] = {};
    bool keyUp[Input::kKeys] = {};
    bool simulate = true;
    bool hooked = false;
};

// Allocated once and never freed, so it stays usable during static destruction.
State& S() {
    static auto* state = new State;
    return *state;
}

bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}

// The pointer goes into the touches vector, so it is valid only until a touch is added or removed.
Touch* FindTouch(int finger) {
    auto& touches = S().touches;
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == finger; });
    return it == touches.end() ? nullptr : &*it;
}

bool Ending(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// Applies a touch event; false when it must wait for the next frame because this frame already
// shows a Began or an end for that finger.
bool ApplyTouch(const Event& e) {
    auto& s = S();
    Touch* t = FindTouch(e.id);
    if (e.kind == Event::Kind::TouchBegan) {
        if (t != nullptr) return false;  // ended this frame (or a repeated began): next frame
        s.touches.push_back({e.id, e.position, {}, TouchPhase::Began});
        return true;
    }
    if (t == nullptr) return true;  // an event for a finger that is not down: ignored
    if (Ending(t->phase)) return false;
    bool move = e.kind == Event::Kind::TouchMoved;
    // An end in the same frame would overwrite Began, and a quick tap would never be seen
    // starting.
    if (!move && t->phase == TouchPhase::Began) return false;  // keep the Began; end next frame
    // Added up because several moves can arrive in one frame: from 10 to 14 and then to 20 gives a
    // delta of 10.
    t->deltaPosition += e.position - t->position;
    t->position = e.position;
    if (move) {
        // A finger that moves in its first frame keeps Began but still gets the new position and
        // delta.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return true;
    }
    t->phase = e.kind == Event::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
    return true;
}

bool ApplyMouse(const Event& e) {
    auto& s = S();
    if (e.kind == Event::Kind::MouseMoved) {
        s.mouse = e.position;
        return true;
    }
    if (!ValidButton(e.id)) return true;
    // Tested before anything is written, so a waiting event does not move the pointer early. Down,
    // up, down on one button thus takes three frames to show.
    if (s.down[e.id] || s.up[e.id]) return false;  // one change per button per frame
    s.mouse = e.position;
    bool press = e.kind == Event::Kind::MouseDown;
    // A repeated press or release still updates the pointer above, but sets no second down or up
    // flag.
    if (press == s.held[e.id]) return true;  // already in that state
    s.held[e.id] = press;
    (press ? s.down : s.up)[e.id] = true;
    return true;
}

bool ApplyKey(const Event& e) {
    auto& s = S();
    // Returning true drops the event; false would leave it at the front and block the queue.
    if (e.id < 0 || e.id >= Input::kKeys) return true;
    if (s.keyDown[e.id] || s.keyUp[e.id]) return false;  // one change per key per frame
    const bool press = e.kind == Event::Kind::KeyDown;
    if (press == s.keyHeld[e.id]) return true;
    s.keyHeld[e.id] = press;
    (press ? s.keyDown : s.keyUp)[e.id] = true;
    return true;
}

bool Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::MouseWheel:
            // Notches add up within a frame, so 2 and -1 give 1, and the position is that of the
            // last wheel event. Wheel events never wait.
            S().wheel += static_cast<float>(e.id);
            S().wheelAt = e.position;
            return true;
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp:
            return ApplyKey(e);
        case Event::Kind::MouseMoved:
        case Event::Kind::MouseDown:
        case Event::Kind::MouseUp:
            return ApplyMouse(e);
        default:
            return ApplyTouch(e);
    }
}

}  // namespace

void Input::Enqueue(Event event) {
    auto& s = S();
    // The stage hook is added with the first event and only once; a second hook would run
    // BeginFrame twice per frame and wipe the down and up flags before they were read.
    if (!s.hooked) {
        s.hooked = true;
        Runtime::AddHook(Runtime::Stage::Input, [] { Input::BeginFrame(); });
    }
    s.queue.push_back(event);
}

void Input::BeginFrame() {
    auto& s = S();
    // Ended touches stay listed for the whole frame that reports them. Removing them before the
    // queue runs lets the same finger id begin again in this frame.
    std::erase_if(s.touches, [](const Touch& t) { return Ending(t.phase); });
    for (Touch& t : s.touches) {
        // Fingers still down count as stationary until a queued move says otherwise.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
    s.wheel = 0;
    // In order, until an event would hide one this frame already shows.
    while (!s.queue.empty() && Apply(s.queue.front())) s.queue.pop_front();
}

// The hook and the mouse-as-touch setting are kept, so input goes on working with the next event.
void Input::Reset() {
    auto& s = S();
    s.queue.clear();
    s.touches.clear();
    std::fill(std::begin(s.held), std::end(s.held), false);
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    std::fill(std::begin(s.keyHeld), std::end(s.keyHeld), false);
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.keyUp), std::end(s.keyUp), false);
    s.mouse = {};
    s.wheel = 0;
}

std::size_t Input::GetTouchCount() {
    return S().touches.size();
}

Touch Input::GetTouch(std::size_t index) {
    const auto& touches = S().touches;
    return index < touches.size() ? touches[index] : Touch{};
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[button];
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[button];
}

bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[button];
}

Vector2 Input::MousePosition() {
    return S().mouse;
}

float Input::MouseScrollDelta() {
    return S().wheel;
}

Vector2 Input::MouseScrollPosition() {
    return S().wheelAt;
}

bool Input::GetKey(KeyCode key) {
    // The enum value is the array index, so kKeys must grow along with KeyCode.
    return S().keyHeld[static_cast<int>(key)];
}

bool Input::GetKeyDown(KeyCode key) {
    return S().keyDown[static_cast<int>(key)];
}

bool Input::GetKeyUp(KeyCode key) {
    return S().keyUp[static_cast<int>(key)];
}

void Input::SetMouseSimulatesTouch(bool on) {
    S().simulate = on;
}

bool Input::MouseSimulatesTouch() {
    return S().simulate;
}

}  // namespace Quillfen::Platform
