/*
 * Maps linear progress to eased progress. Evaluate clamps t, then picks a formula; the curves are
 * built from a few in-shapes, with the out and in-out forms derived by mirroring. Bounce is the
 * exception: its out form is the written one and the in form is the mirror.
 */
#include "platform/engine/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quillfen::Platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the usual overshoot, about 10 %

// Four parabolas with the same steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. Neighbours meet at 1, and the last one ends there: at t = 1 it gives 0.015625 +
// 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InBack(float t) {
    // Negative until t passes kBack / (kBack + 1), about 0.63; at 0.5 it is about -0.088.
    return t * t * ((kBack + 1) * t - kBack);
}

// In-out from an in-curve: the in-curve over the first half, its mirror over the second.
template <class F>
float InOut(F in, float t) {
    // For the square at t = 0.75: 1 - 0.25 * 0.5 = 0.875.
    return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto sq = [](float x) { return x * x; };
    auto cube = [](float x) { return x * x * x; };
    auto inSine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    auto inBounce = [](float x) { return 1 - OutBounce(1 - x); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return InOut(inSine, t);
        case Ease::InQuad:
            return sq(t);
        case Ease::OutQuad:
            return 1 - sq(1 - t);
        case Ease::InOutQuad:
            return InOut(sq, t);
        case Ease::InCubic:
            return cube(t);
        case Ease::OutCubic:
            return 1 - cube(1 - t);
        case Ease::InOutCubic:
            return InOut(cube, t);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return 1 - InBack(1 - t);
        case Ease::InOutBack:
            return InOut(InBack, t);
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(inBounce, t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace Quillfen::Platform
