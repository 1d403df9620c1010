#pragma once

namespace Quillfen::Platform {

// Easing curves of tweens: progress 0..1 in, eased progress out (Back overshoots, Bounce stays in).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // t is clamped to [0, 1]; every curve gives 0 at 0 and 1 at 1.
    static float Evaluate(Ease ease, float t);
};

}  // namespace Quillfen::Platform
