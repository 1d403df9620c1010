#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A colour ramp from start to end, for particle and trail colours over their lifetime.
struct Gradient {
    Color start = Color::White();
    Color end = Color::White();

    Color Evaluate(float t) const { return Color::Lerp(start, end, t); }
    bool operator==(const Gradient&) const = default;
};

}  // namespace Quillfen::Platform
