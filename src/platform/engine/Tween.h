#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Easing.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class Node;
class Component;
class Image;
class Text;
class CanvasGroup;
class SpriteRenderer;
class MeshRenderer;

enum class LoopType { Restart, Yoyo };
enum class Axis { X, Y, Z };

// A running change of a value over time, advanced in the tween stage of every frame (from the
// frame it was created in, when created before that stage). Created by the factories below and
// tuned with the chained setters before it starts:
//   Tween::Scale(node, {1.2f, 1.2f, 1.2f}, 0.06f).SetEase(Ease::OutCubic).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([&] { node.SetLocalScale(origin); });
// The start value is read when the tween starts, that is after its delay. Defaults: ease OutQuad
// (Linear for punches), one loop, no delay, scaled time. A loop count below 0 loops for ever; a
// Yoyo loop plays every second loop backwards. The tween ends after its last loop with the end
// value (a punch with its start value), then OnComplete runs.
//
// Every tween has a target, the node or component it changes: KillTweensOf stops them by target,
// and destroying the target's node stops them (without completion). The handle is a small value;
// it does nothing once its tween has ended or been killed.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& OnComplete(std::function<void()> callback);
    // Ties a tween to a target (for tweens of free getters and setters, say).
    Tween& SetTarget(Node& target);
    Tween& SetTarget(Component& target);

    bool IsActive() const;
    // Stops it; with complete, it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);

    // Node transforms.
    static Tween Move(Node& node, Vector3 to, float duration);
    static Tween LocalMove(Node& node, Vector3 to, float duration);
    static Tween MoveAxis(Node& node, Axis axis, float to, float duration);
    static Tween LocalMoveAxis(Node& node, Axis axis, float to, float duration);
    static Tween Scale(Node& node, Vector3 to, float duration);
    // A shake that settles back to the start: `vibrato` swings per second (at least two in all),
    // each smaller than the last; elasticity 0..1 is how far the swings go back past the start.
    static Tween PunchScale(Node& node, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchPosition(Node& node, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Moves along a Catmull-Rom curve from the node's world position through the points (a first
    // point equal to the start is not repeated), at constant speed.
    static Tween Path(Node& node, const std::vector<Vector3>& points, float duration, int resolution = 10);

    // Alpha of the colour (or of the group).
    static Tween Fade(Image& target, float to, float duration);
    static Tween Fade(Text& target, float to, float duration);
    static Tween Fade(SpriteRenderer& target, float to, float duration);
    static Tween Fade(MeshRenderer& target, float to, float duration);
    static Tween Fade(CanvasGroup& target, float to, float duration);
    // The whole colour, alpha included.
    static Tween Tint(Image& target, Color to, float duration);
    static Tween Tint(Text& target, Color to, float duration);
    static Tween Tint(SpriteRenderer& target, Color to, float duration);
    static Tween Tint(MeshRenderer& target, Color to, float duration);
    static Tween FillAmount(Image& target, float to, float duration);
    // Any float: read once at the start, written every frame. Untargeted until SetTarget.
    static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration);

    // Kill every tween of that target; returns how many.
    static int KillTweensOf(const Node& target, bool complete = false);
    static int KillTweensOf(const Component& target, bool complete = false);
    static int KillAll();
    static bool IsTweening(const Node& target);
    static bool IsTweening(const Component& target);
    static std::size_t ActiveCount();
    // Makes room for that many tweens at once, so the first busy frames do not allocate either.
    static void Reserve(std::size_t tweens);

private:
    friend class TweenRunner;
    Tween(std::uint32_t slot, std::uint32_t generation) : m_slot(slot), m_generation(generation) {}

    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;  // 0: no tween
};

}  // namespace Quillfen::Platform
