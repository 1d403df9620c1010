#pragma once

#include <vector>

#include "platform/engine/Gradient.h"

namespace Quillfen::Corvala {

// The colours of a set of light effects in one colour variant: one gradient per effect.
struct ColorForRoadLight {
    std::vector<Platform::Gradient> m_arrayColorForLightRoad;
};

// A trail's colours in one colour variant: over its life and along its length.
struct ColorForRoadLightTrail {
    Platform::Gradient m_colorTrail1;
    Platform::Gradient m_colorTrail2;
};

}  // namespace Quillfen::Corvala
