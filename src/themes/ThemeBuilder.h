#pragma once

#include <string>
#include <vector>

#include "platform/engine/ObjectPool.h"
#include "themes/ThemeDescription.h"

namespace Quillfen::Platform {
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class BorderRoadManager;
class ThemeDisplay;
class ThemeEffects;

// Makes a theme's objects from its description: the theme node with ThemeEffects, every scenery
// display in the order the description lists them, the hit flash, the colour-step burst, the gun's
// loop effects and the pool templates (the level's box and gate, dressed by the theme).
class ThemeBuilder {
public:
    struct Input {
        const ThemeDescription* description = nullptr;
        std::string packagePath;  // "Theme/<name>"; empty for the built-in theme
        Platform::Node* parent = nullptr;
        // The level's fever display, placed where the description lists "FerverTime".
        ThemeDisplay* feverDisplay = nullptr;
        // The level's own box and gate templates, which the theme's note templates dress.
        Platform::ObjectPool::Builder box;
        Platform::ObjectPool::Builder gate;
    };
    struct Output {
        ThemeEffects* theme = nullptr;
        // The effects the fever display plays for the fever time and for twice as long, and the
        // road border it lights again at the end.
        std::vector<Platform::ParticleEffect*> feverEffects;
        std::vector<Platform::ParticleEffect*> feverX2Effects;
        BorderRoadManager* border = nullptr;
    };

    // Road geometry the scenery is laid out around.
    static constexpr float RoadStart = -8;
    static constexpr float RoadLength = 190;
    // The share of the screen's height, from the top, that the background pictures cover.
    static constexpr float SkyShare = 0.275f;

    static Output Build(const Input& input);
};

}  // namespace Quillfen::Corvala
