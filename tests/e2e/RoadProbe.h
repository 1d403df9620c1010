#pragma once

#include <SDL.h>

#include "chart/GameLayerConfig.h"
#include "level/Box.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace QuillfenTest {

// The nearest note box still ahead of the gun, if any.
inline const Quillfen::Platform::Node* NextBox(const Quillfen::Platform::Node& node, float playerZ,
                                               const Quillfen::Platform::Node* best) {
    if (!node.ActiveInHierarchy()) return best;
    const auto* box = node.GetComponent<Quillfen::Corvala::Box>();
    if (box != nullptr && box->IsColliderOn() &&
        node.GetLayer() != Quillfen::Corvala::GameLayerConfig::Layer_Prop &&
        node.GetPosition().z > playerZ - 0.3f &&
        (best == nullptr || node.GetPosition().z < best->GetPosition().z))
        best = &node;
    for (const auto* child : node.GetChildren()) best = NextBox(*child, playerZ, best);
    return best;
}

// The same over a whole scene.
inline const Quillfen::Platform::Node* NextBox(const Quillfen::Platform::Scene& scene, float playerZ) {
    const Quillfen::Platform::Node* box = nullptr;
    for (const auto* root : scene.RootNodes()) box = NextBox(*root, playerZ, box);
    return box;
}

// A key pressed or let go, as SDL reports it from the keyboard.
inline void PushKey(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace QuillfenTest
