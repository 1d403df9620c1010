#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/engine/CatmullRomPath.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tween.h"

namespace Quillfen::Platform {

// The storage and the frame step of tweens (engine-internal; game code uses Tween). Tweens live in
// reused slots, so a steady stream of tweens does not allocate once the slots exist.
class TweenRunner {
public:
    enum class Kind {
        Position,
        LocalPosition,
        PositionAxis,
        LocalPositionAxis,
        Scale,
        PunchScale,
        PunchPosition,
        Path,
        ColorAll,
        ColorAlpha,
        FloatField,
        FloatAccessor,
    };

    struct Data {
        std::uint32_t generation = 1;
        bool alive = false;
        Kind kind = Kind::Position;
        const void* target = nullptr;  // what KillTweensOf matches
        Node* owner = nullptr;         // whose destruction kills it
        Node* node = nullptr;
        Color* color = nullptr;
        float* number = nullptr;
        std::function<float()> getter;
        std::function<void(float)> setter;
        Axis axis = Axis::X;
        Vector3 from, to;
        Color colorFrom, colorTo;
        float numberFrom = 0, numberTo = 0;
        std::vector<Vector3> points;
        CatmullRomPath path;
        int resolution = 10;
        int vibrato = 10;
        float elasticity = 1;
        float duration = 0, delay = 0;
        double elapsed = 0;  // double, so sixty frames of 1/60 s make a second
        Ease ease = Ease::OutQuad;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool started = false;
        std::function<void()> onComplete;
    };

    // A fresh tween of that kind and duration, tied to the target and its owner node.
    static Tween Create(Kind kind, const void* target, Node* owner, float duration);
    static Data* Find(const Tween& handle);
    static void SetTarget(Data& data, const void* target, Node* owner);
    static void Kill(Data& data, bool complete);
    static int KillTarget(const void* target, bool complete);
    static int KillAll();
    static bool HasTarget(const void* target);
    static void KillOwnedBy(const Node* owner);
    static std::size_t ActiveCount();
    static void Reserve(std::size_t tweens);

    // The tween stage (the frame loop runs it).
    static void Step();
};

}  // namespace Quillfen::Platform
