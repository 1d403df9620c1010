#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// The colours of the level until themes bring their own: three box colours, glass props, the
// pickups, the road and the sky.
struct LevelPalette {
    static constexpr std::array<Platform::Color, 3> Boxes{{
        {0.98f, 0.33f, 0.45f, 1},  // coral
        {0.22f, 0.78f, 0.98f, 1},  // sky
        {0.55f, 0.92f, 0.35f, 1},  // lime
    }};
    static constexpr Platform::Color Glass{0.56f, 0.90f, 1.0f, 0.3f};
    static constexpr Platform::Color GlassRim{0.85f, 1.0f, 1.0f, 0.9f};
    static constexpr Platform::Color Coin{1.0f, 0.82f, 0.18f, 1};
    static constexpr Platform::Color Key{0.92f, 0.72f, 1.0f, 1};
    static constexpr Platform::Color Road{0.13f, 0.12f, 0.22f, 1};
    static constexpr Platform::Color FeverRoad{0.30f, 0.12f, 0.34f, 1};
    static constexpr Platform::Color Lane{0.42f, 0.40f, 0.62f, 1};
    static constexpr Platform::Color Edge{0.95f, 0.90f, 1.0f, 1};
    static constexpr Platform::Color Pillar{0.30f, 0.26f, 0.52f, 1};
    static constexpr Platform::Color FeverPillar{0.95f, 0.45f, 0.85f, 1};
    static constexpr Platform::Color Sky{0.06f, 0.05f, 0.12f, 1};
    static constexpr Platform::Color Neutral{0.95f, 0.95f, 0.98f, 1};

    // A box colour index; anything outside the three is the neutral white.
    static constexpr Platform::Color BoxColor(std::int32_t index) {
        return index >= 0 && index < static_cast<std::int32_t>(Boxes.size())
                   ? Boxes[static_cast<std::size_t>(index)]
                   : Neutral;
    }
};

}  // namespace Quillfen::Corvala
