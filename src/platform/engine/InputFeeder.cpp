/*
 * Packs each call from the input source into an event and hands it to Input's queue; nothing
 * changes for readers until the next BeginFrame. While simulation is on, mouse calls queue a
 * second, touch event right behind the mouse event, so both views of the pointer follow the same
 * order.
 */
#include "platform/engine/InputFeeder.h"

#include "platform/engine/Input.h"

namespace Quillfen::Platform {

void InputFeeder::TouchBegan(int fingerId, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::TouchBegan, fingerId, position});
}
void InputFeeder::TouchMoved(int fingerId, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::TouchMoved, fingerId, position});
}
void InputFeeder::TouchEnded(int fingerId, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::TouchEnded, fingerId, position});
}
void InputFeeder::TouchCanceled(int fingerId, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::TouchCanceled, fingerId, position});
}

void InputFeeder::MouseMoved(Vector2 position) {
    Input::Enqueue({Input::Event::Kind::MouseMoved, 0, position});
    // Sent even with no button pressed; Input ignores moves of a finger that is not down.
    if (Input::MouseSimulatesTouch())
        Input::Enqueue({Input::Event::Kind::TouchMoved, Input::kMouseFinger, position});
}

void InputFeeder::MouseWheel(int notches, Vector2 position) {
    // The notch count travels in the event's id field.
    if (notches != 0) Input::Enqueue({Input::Event::Kind::MouseWheel, notches, position});
}

void InputFeeder::MouseDown(int button, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::MouseDown, button, position});
    if (button == 0 && Input::MouseSimulatesTouch())
        Input::Enqueue({Input::Event::Kind::TouchBegan, Input::kMouseFinger, position});
}

void InputFeeder::MouseUp(int button, Vector2 position) {
    Input::Enqueue({Input::Event::Kind::MouseUp, button, position});
    // If the release waits because the press is in the same frame, this end waits behind it.
    if (button == 0 && Input::MouseSimulatesTouch())
        Input::Enqueue({Input::Event::Kind::TouchEnded, Input::kMouseFinger, position});
}

void InputFeeder::KeyDown(KeyCode key) {
    // The key's enum value becomes the id; a key has no position, so that is left at its default.
    Input::Enqueue({Input::Event::Kind::KeyDown, static_cast<int>(key), {}});
}

void InputFeeder::KeyUp(KeyCode key) {
    Input::Enqueue({Input::Event::Kind::KeyUp, static_cast<int>(key), {}});
}

}  // namespace Quillfen::Platform
