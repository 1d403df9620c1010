/*
 * Turns each tween request into a record in TweenRunner and hands back a small handle to it. The
 * factories pass through Make, which creates the record and fills in what to change and the end
 * value; no start value is read here. The chained setters and Kill look the record up again
 * through Find on each call, so a handle whose tween has ended finds nothing and the call has no
 * effect. The static queries and kill functions pass a target's address on to the runner.
 */
#include "platform/engine/Tween.h"

#include <utility>

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {
namespace {

using Kind = TweenRunner::Kind;
using Data = TweenRunner::Data;

// Creates the record, then lets setup fill in the fields its kind needs. Setup runs before Make
// returns and is not kept, so the callers' lambdas can capture their parameters by reference. Find
// succeeds here because Create has just made the slot live under this handle.
template <class F>
Tween Make(Kind kind, const void* target, Node* owner, float duration, F setup) {
    Tween tween = TweenRunner::Create(kind, target, owner, duration);
    setup(*TweenRunner::Find(tween));
    return tween;
}

// Tweens are matched by address. Converting to Component first gives the same address whether the
// caller holds an Image or its base, so a tween made through one is found through the other.
const void* Key(const Component& c) {
    return &c;
}

Tween NodeTween(Kind kind, Node& node, float duration, Vector3 to) {
    return Make(kind, &node, &node, duration, [&](Data& d) {
        d.node = &node;
        d.to = to;
    });
}

// Stores one number rather than a vector, so tweens on different axes of the same node can run
// side by side.
Tween AxisTween(Kind kind, Node& node, Axis axis, float to, float duration) {
    return Make(kind, &node, &node, duration, [&](Data& d) {
        d.node = &node;
        d.axis = axis;
        d.numberTo = to;
    });
}

// Here d.to holds the offset of the largest swing from the start value, not a place to end at.
Tween Punch(Kind kind, Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Make(kind, &node, &node, duration, [&](Data& d) {
        d.node = &node;
        d.to = punch;
        d.vibrato = vibrato;
        d.elasticity = elasticity;
    });
}

// Keeps a pointer to the component's own colour field, so the field must outlive the tween; the
// component's node is the owner, and its destruction stops the tween. Only alpha is written, which
// leaves red, green and blue free to change meanwhile.
Tween AlphaTween(Component& target, Color& color, float to, float duration) {
    return Make(Kind::ColorAlpha, Key(target), &target.GetNode(), duration, [&](Data& d) {
        d.color = &color;
        d.numberTo = to;
    });
}

// Writes all four channels each frame, so a fade running on the same colour would compete with it
// for alpha.
Tween ColorTween(Component& target, Color& color, Color to, float duration) {
    return Make(Kind::ColorAll, Key(target), &target.GetNode(), duration, [&](Data& d) {
        d.color = &color;
        d.colorTo = to;
    });
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (Data* d = TweenRunner::Find(*this)) d->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Data* d = TweenRunner::Find(*this)) {
        // Zero loops would mean no run at all, so it counts as one; negative counts pass through
        // and mean endless.
        d->loops = loops == 0 ? 1 : loops;
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A NaN fails the comparison too and becomes no delay.
    if (Data* d = TweenRunner::Find(*this)) d->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (Data* d = TweenRunner::Find(*this)) d->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // Replaces a callback set earlier; a tween holds just one.
    if (Data* d = TweenRunner::Find(*this)) d->onComplete = std::move(callback);
    return *this;
}

// Changes the address the tween is found by and the node whose destruction stops it. The value it
// writes stays the one its factory chose.
Tween& Tween::SetTarget(Node& target) {
    if (Data* d = TweenRunner::Find(*this)) TweenRunner::SetTarget(*d, &target, &target);
    return *this;
}

Tween& Tween::SetTarget(Component& target) {
    if (Data* d = TweenRunner::Find(*this)) TweenRunner::SetTarget(*d, Key(target), &target.GetNode());
    return *this;
}

bool Tween::IsActive() const {
    return TweenRunner::Find(*this) != nullptr;
}

void Tween::Kill(bool complete) {
    if (Data* d = TweenRunner::Find(*this)) TweenRunner::Kill(*d, complete);
}

Tween Tween::Move(Node& node, Vector3 to, float duration) {
    return NodeTween(Kind::Position, node, duration, to);
}

Tween Tween::LocalMove(Node& node, Vector3 to, float duration) {
    return NodeTween(Kind::LocalPosition, node, duration, to);
}

Tween Tween::MoveAxis(Node& node, Axis axis, float to, float duration) {
    return AxisTween(Kind::PositionAxis, node, axis, to, duration);
}

Tween Tween::LocalMoveAxis(Node& node, Axis axis, float to, float duration) {
    return AxisTween(Kind::LocalPositionAxis, node, axis, to, duration);
}

Tween Tween::Scale(Node& node, Vector3 to, float duration) {
    return NodeTween(Kind::Scale, node, duration, to);
}

Tween Tween::PunchScale(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(Kind::PunchScale, node, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchPosition(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(Kind::PunchPosition, node, punch, duration, vibrato, elasticity);
}

// The points are copied, so the caller's vector may go at once. The curve itself is built when the
// tween starts, because its first point is the node's position at that moment.
Tween Tween::Path(Node& node, const std::vector<Vector3>& points, float duration, int resolution) {
    return Make(Kind::Path, &node, &node, duration, [&](Data& d) {
        d.node = &node;
        d.points.assign(points.begin(), points.end());
        d.resolution = resolution;
    });
}

Tween Tween::Fade(Image& target, float to, float duration) {
    return AlphaTween(target, target.color, to, duration);
}
Tween Tween::Fade(Text& target, float to, float duration) {
    return AlphaTween(target, target.color, to, duration);
}
Tween Tween::Fade(SpriteRenderer& target, float to, float duration) {
    return AlphaTween(target, target.color, to, duration);
}
Tween Tween::Fade(MeshRenderer& target, float to, float duration) {
    return AlphaTween(target, target.color, to, duration);
}

// Alpha is a plain float here rather than part of a colour, so it is written without clamping to
// 0..1.
Tween Tween::Fade(CanvasGroup& target, float to, float duration) {
    return Make(Kind::FloatField, Key(target), &target.GetNode(), duration, [&](Data& d) {
        d.number = &target.alpha;
        d.numberTo = to;
    });
}

Tween Tween::Tint(Image& target, Color to, float duration) {
    return ColorTween(target, target.color, to, duration);
}
Tween Tween::Tint(Text& target, Color to, float duration) {
    return ColorTween(target, target.color, to, duration);
}
Tween Tween::Tint(SpriteRenderer& target, Color to, float duration) {
    return ColorTween(target, target.color, to, duration);
}
Tween Tween::Tint(MeshRenderer& target, Color to, float duration) {
    return ColorTween(target, target.color, to, duration);
}

// Goes through the image's getter and setter instead of a field pointer. Both lambdas outlive this
// call, so they hold a copy of the pointer.
Tween Tween::FillAmount(Image& target, float to, float duration) {
    Image* image = &target;
    return Make(Kind::FloatAccessor, Key(target), &target.GetNode(), duration, [&](Data& d) {
        d.getter = [image] { return image->GetFillAmount(); };
        d.setter = [image](float v) { image->SetFillAmount(v); };
        d.numberTo = to;
    });
}

// Has no owner, so no node's destruction stops it until SetTarget names one; whatever the two
// functions capture must last until then or until the tween ends. Moving them out of the
// parameters works because setup runs exactly once.
Tween Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                   float duration) {
    return Make(Kind::FloatAccessor, nullptr, nullptr, duration, [&](Data& d) {
        d.getter = std::move(getter);
        d.setter = std::move(setter);
        d.numberTo = to;
    });
}

// Matches the node's own address, so it stops moves, scales and punches of the node but not a Fade
// or Tint of its components, which are filed under the component. IsTweening draws the same line.
int Tween::KillTweensOf(const Node& target, bool complete) {
    return TweenRunner::KillTarget(&target, complete);
}

int Tween::KillTweensOf(const Component& target, bool complete) {
    return TweenRunner::KillTarget(Key(target), complete);
}

// Stops the tweens where they are: no jump to the end value and no OnComplete.
int Tween::KillAll() {
    return TweenRunner::KillAll();
}

bool Tween::IsTweening(const Node& target) {
    return TweenRunner::HasTarget(&target);
}

bool Tween::IsTweening(const Component& target) {
    return TweenRunner::HasTarget(Key(target));
}

std::size_t Tween::ActiveCount() {
    return TweenRunner::ActiveCount();
}

void Tween::Reserve(std::size_t tweens) {
    TweenRunner::Reserve(tweens);
}

}  // namespace Quillfen::Platform
