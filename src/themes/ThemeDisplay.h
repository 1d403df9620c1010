#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

// One scenery display of a theme. The theme calls these in the order of its display list, each
// with a colour variant index where it has one; a display answers the ones it cares about.
class ThemeDisplay : public Platform::Component {
public:
    // The display may attach parts to the level camera.
    virtual void InitReference(Platform::Node* /*camera*/) {}
    // Take colour variant `index` at once.
    virtual void InitFirstColor(int /*index*/) {}
    // The display may attach itself to the moving road.
    virtual void SetParrentIsRoad(Platform::Node* /*road*/) {}
    // Fever time of `time` seconds begins.
    virtual void ExcuteFerverTime(float /*time*/) {}
    // Move to colour variant `index`.
    virtual void StartChangeColor(int /*index*/) {}
    // Fever effects begin, in colour variant `index`.
    virtual void StartShowEffect(int /*index*/) {}
    // The player hit a box.
    virtual void OnPlayerHitBox(int /*index*/) {}
    // Fever effects end at once.
    virtual void StopFerverTime() {}
};

}  // namespace Quillfen::Corvala
