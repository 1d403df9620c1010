/*
 * Runs the tweens from a shared pool of slots. Create takes a slot, lists it in active and, on its
 * first call, hooks Step into the Tweens stage. Step advances the live tweens: each reads its
 * start value once its delay is over, writes a new value every frame and retires at its end.
 * Retiring only marks a slot dead; Compact hands dead slots back at the end of Step, so positions
 * in active hold while callbacks run. A slot's generation tells old handles from its present
 * tween.
 */
#include "platform/engine/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/TweenLink.h"

namespace Quillfen::Platform {
namespace {

using Data = TweenRunner::Data;
using Kind = TweenRunner::Kind;

// A slot is listed in active or in free, not both. A dead tween stays in active until the next
// Compact, so readers of active must check alive.
struct State {
    std::deque<Data> slots;             // a deque, so a tween created by a callback does not move the others
    std::vector<std::uint32_t> active;  // slots in creation order
    std::vector<std::uint32_t> free;
    bool hooked = false;
};

// Never deleted, so a TweenLink destroyed during static teardown can still reach the pool.
State& S() {
    static auto* state = new State;
    return *state;
}

// Returns a reference into v, so the same helper reads an axis and assigns to it.
float& Component(Vector3& v, Axis axis) {
    return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z;
}

bool IsPunch(Kind kind) {
    return kind == Kind::PunchScale || kind == Kind::PunchPosition;
}

// Keyframes at j/s: 0 at both ends, swings of falling size between, every second one backwards
// and shortened by the elasticity; eased in and out between keyframes.
float PunchShape(float t, int swings, float elasticity) {
    // With 5 swings and elasticity 1 the keyframes are 0, 1, -0.75, 0.5, -0.25, 0. At t = 0.3, u
    // is 1.5, halfway from keyframe 1 to 2, which gives 0.125.
    auto key = [&](int j) -> float {
        if (j <= 0 || j >= swings) return 0.0f;
        float size = 1.0f - static_cast<float>(j - 1) / static_cast<float>(swings - 1);
        return j % 2 == 1 ? size : -size * elasticity;
    };
    float u = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(swings);
    // At t = 1, u equals swings; the cap keeps it in the last segment with f = 1, which lands on
    // the closing 0.
    int j = std::min(static_cast<int>(u), swings - 1);
    float f = u - static_cast<float>(j);
    float smooth = (1 - std::cos(f * std::numbers::pi_v<float>)) * 0.5f;
    return key(j) + (key(j + 1) - key(j)) * smooth;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Reads the start value for the tween's kind. Runs once, when the delay is over or when a kill
// with completion comes first, so changes made to the target during the delay are taken into
// account.
void Begin(Data& d) {
    d.started = true;
    switch (d.kind) {
        case Kind::Position:
            d.from = d.node->GetPosition();
            break;
        case Kind::LocalPosition:
        case Kind::PunchPosition:
            d.from = d.node->GetLocalPosition();
            break;
        case Kind::PositionAxis: {
            Vector3 p = d.node->GetPosition();
            d.numberFrom = Component(p, d.axis);
            break;
        }
        case Kind::LocalPositionAxis: {
            Vector3 p = d.node->GetLocalPosition();
            d.numberFrom = Component(p, d.axis);
            break;
        }
        case Kind::Scale:
        case Kind::PunchScale:
            d.from = d.node->GetLocalScale();
            break;
        case Kind::Path: {
            d.from = d.node->GetPosition();
            std::vector<Vector3> all;
            all.reserve(d.points.size() + 1);
            all.push_back(d.from);
            for (std::size_t i = 0; i < d.points.size(); ++i) {
                // A repeated start point would give the curve a segment of no length.
                if (i == 0 && Vector3::Distance(d.points[0], d.from) < 1e-6f) continue;
                all.push_back(d.points[i]);
            }
            d.path.Set(all, d.resolution);
            break;
        }
        case Kind::ColorAll:
        case Kind::ColorAlpha:
            d.colorFrom = *d.color;
            break;
        case Kind::FloatField:
            d.numberFrom = *d.number;
            break;
        case Kind::FloatAccessor:
            d.numberFrom = d.getter ? d.getter() : 0.0f;
            break;
    }
}

// Writes the value at progress p of one loop, 0 to 1. The eased e may leave that range for eases
// that overshoot, so vectors and plain numbers are interpolated unclamped, while colour channels
// are held to 0..1.
void Apply(Data& d, float p) {
    float e = Easing::Evaluate(d.ease, p);
    switch (d.kind) {
        case Kind::Position:
            d.node->SetPosition(Vector3::LerpUnclamped(d.from, d.to, e));
            break;
        case Kind::LocalPosition:
            d.node->SetLocalPosition(Vector3::LerpUnclamped(d.from, d.to, e));
            break;
        case Kind::PositionAxis: {
            // Reads the position afresh each frame and replaces one axis, so what others did to
            // the other two is kept.
            Vector3 v = d.node->GetPosition();
            Component(v, d.axis) = Lerp(d.numberFrom, d.numberTo, e);
            d.node->SetPosition(v);
            break;
        }
        case Kind::LocalPositionAxis: {
            Vector3 v = d.node->GetLocalPosition();
            Component(v, d.axis) = Lerp(d.numberFrom, d.numberTo, e);
            d.node->SetLocalPosition(v);
            break;
        }
        case Kind::Scale:
            d.node->SetLocalScale(Vector3::LerpUnclamped(d.from, d.to, e));
            break;
        case Kind::PunchScale:
        case Kind::PunchPosition: {
            // Vibrato 10 over 0.5 s makes 5 swings; over 0.1 s it would make 1, whose keyframes
            // are both 0, so at least 2 are used to get a visible one.
            int swings = std::max(2, static_cast<int>(static_cast<float>(d.vibrato) * d.duration));
            Vector3 v = d.from + d.to * PunchShape(e, swings, std::clamp(d.elasticity, 0.0f, 1.0f));
            if (d.kind == Kind::PunchScale) {
                d.node->SetLocalScale(v);
            } else {
                d.node->SetLocalPosition(v);
            }
            break;
        }
        case Kind::Path:
            d.node->SetPosition(d.path.Evaluate(e));
            break;
        case Kind::ColorAll: {
            auto c = [&](float a, float b) { return std::clamp(Lerp(a, b, e), 0.0f, 1.0f); };
            *d.color = {c(d.colorFrom.r, d.colorTo.r), c(d.colorFrom.g, d.colorTo.g),
                        c(d.colorFrom.b, d.colorTo.b), c(d.colorFrom.a, d.colorTo.a)};
            break;
        }
        case Kind::ColorAlpha:
            d.color->a = std::clamp(Lerp(d.colorFrom.a, d.numberTo, e), 0.0f, 1.0f);
            break;
        case Kind::FloatField:
            *d.number = Lerp(d.numberFrom, d.numberTo, e);
            break;
        case Kind::FloatAccessor:
            if (d.setter) d.setter(Lerp(d.numberFrom, d.numberTo, e));
            break;
    }
}

// Progress of the last loop's end: a Yoyo with an even loop count ends where it began.
float EndProgress(const Data& d) {
    // An endless Yoyo has no last loop, so completing it by Kill goes to the end value. Punches
    // are at their start value for either result.
    return d.loopType == LoopType::Yoyo && d.loops > 0 && d.loops % 2 == 0 ? 0.0f : 1.0f;
}

// Raising the generation makes existing handles stale, and clearing the functions releases what
// they captured now rather than when the slot is reused.
void Retire(Data& d) {
    d.alive = false;
    ++d.generation;
    d.getter = nullptr;
    d.setter = nullptr;
}

// The callback runs last, from a local copy, when the tween is already dead: its handle reads as
// inactive, and the callback can start a new tween on the same target.
void Finish(Data& d) {
    auto callback = std::move(d.onComplete);
    d.onComplete = nullptr;
    Retire(d);
    if (callback) callback();
}

// Time past the delay counts: a delay of 0.1 s and 0.12 s elapsed start the tween 0.02 s in. For a
// Yoyo of 0.5 s loops at t = 0.7, t / duration is 1.4, so loop 1 is at 0.4 and, being odd, plays
// backwards at 0.6.
void Advance(Data& d) {
    d.elapsed += d.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (d.elapsed < d.delay) return;
    if (!d.started) Begin(d);
    float t = d.elapsed - d.delay;
    // A loop of no length cannot repeat, even when asked to for ever.
    bool done =
        d.duration <= 0 || (d.loops >= 0 && t >= d.duration * static_cast<float>(std::max(1, d.loops)));
    if (done) {
        Apply(d, EndProgress(d));
        Finish(d);
        return;
    }
    float loops = std::floor(t / d.duration);
    float local = t / d.duration - loops;
    bool backward = d.loopType == LoopType::Yoyo && static_cast<long>(loops) % 2 == 1;
    Apply(d, backward ? 1 - local : local);
}

// Each dead slot enters free exactly once, as it leaves active; the order of the remaining tweens
// is kept.
void Compact() {
    auto& s = S();
    std::erase_if(s.active, [&](std::uint32_t slot) {
        if (s.slots[slot].alive) return false;
        s.free.push_back(slot);
        return true;
    });
}

}  // namespace

Tween TweenRunner::Create(Kind kind, const void* target, Node* owner, float duration) {
    auto& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Runtime::AddHook(Runtime::Stage::Tweens, [] { Step(); });
    }
    std::uint32_t slot;
    if (!s.free.empty()) {
        slot = s.free.back();
        s.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Data& d = s.slots[slot];
    // The generation must survive the reset below, or handles from the slot's earlier tweens could
    // match the new one.
    std::uint32_t generation = d.generation;
    std::vector<Vector3> points = std::move(d.points);  // keep the capacity
    points.clear();
    d = Data{};
    d.generation = generation;
    d.points = std::move(points);
    d.alive = true;
    d.kind = kind;
    d.duration = duration;
    d.ease = IsPunch(kind) ? Ease::Linear : Ease::OutQuad;
    SetTarget(d, target, owner);
    s.active.push_back(slot);
    return Tween(slot, generation);
}

void TweenRunner::SetTarget(Data& data, const void* target, Node* owner) {
    data.target = target;
    data.owner = owner;
    // One link per node is enough, since it stops all tweens the node owns.
    if (owner != nullptr && owner->GetComponent<TweenLink>() == nullptr) owner->AddComponent<TweenLink>();
}

// The pointer is good for immediate use; do not store it, since the slot may later serve another
// tween.
TweenRunner::Data* TweenRunner::Find(const Tween& handle) {
    auto& s = S();
    if (handle.m_generation == 0 || handle.m_slot >= s.slots.size()) return nullptr;
    Data& d = s.slots[handle.m_slot];
    return d.alive && d.generation == handle.m_generation ? &d : nullptr;
}

void TweenRunner::Kill(Data& data, bool complete) {
    if (!data.alive) return;
    if (!complete) {
        data.onComplete = nullptr;
        Retire(data);
        return;
    }
    // A tween killed during its delay has no start value yet, and Apply needs one even to write
    // the end.
    if (!data.started) Begin(data);
    Apply(data, EndProgress(data));
    Finish(data);
}

int TweenRunner::KillTarget(const void* target, bool complete) {
    // Tweens without a target store null, so a null argument would otherwise match all of them.
    if (target == nullptr) return 0;
    auto& s = S();
    int killed = 0;
    // Only the tweens there now: a completion callback may start new ones, even on this target.
    const std::size_t count = s.active.size();
    // Goes by index because a callback that creates a tween may reallocate active; the reference d
    // stays valid, as growing the deque at its end does not move elements.
    for (std::size_t i = 0; i < count; ++i) {
        Data& d = s.slots[s.active[i]];
        if (!d.alive || d.target != target) continue;
        Kill(d, complete);
        ++killed;
    }
    return killed;
}

int TweenRunner::KillAll() {
    auto& s = S();
    int killed = 0;
    for (std::uint32_t slot : s.active) {
        Data& d = s.slots[slot];
        if (!d.alive) continue;
        Kill(d, false);
        ++killed;
    }
    return killed;
}

bool TweenRunner::HasTarget(const void* target) {
    auto& s = S();
    return std::any_of(s.active.begin(), s.active.end(), [&](std::uint32_t slot) {
        const Data& d = s.slots[slot];
        return d.alive && d.target == target;
    });
}

// Compares addresses without touching the node, which may be partly destroyed by now. Nothing is
// written to it either, since the kill does not complete.
void TweenRunner::KillOwnedBy(const Node* owner) {
    auto& s = S();
    for (std::uint32_t slot : s.active) {
        Data& d = s.slots[slot];
        if (d.alive && d.owner == owner) Kill(d, false);
    }
}

// Counts live tweens rather than taking the size of active, which may still list dead ones.
std::size_t TweenRunner::ActiveCount() {
    auto& s = S();
    return static_cast<std::size_t>(std::count_if(s.active.begin(), s.active.end(),
                                                  [&](std::uint32_t slot) { return s.slots[slot].alive; }));
}

void TweenRunner::Reserve(std::size_t tweens) {
    auto& s = S();
    s.active.reserve(tweens);
    s.free.reserve(tweens);
    // The target is the total number of slots, those in use included: with 10 present, reserving
    // 64 adds 54. A smaller request adds none.
    while (s.slots.size() < tweens) {
        s.free.push_back(static_cast<std::uint32_t>(s.slots.size()));
        s.slots.emplace_back();
    }
}

void TweenRunner::Step() {
    auto& s = S();
    // Tweens created by callbacks during this step start with the next one.
    const std::size_t count = s.active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Data& d = s.slots[s.active[i]];
        // A callback earlier in this pass may have killed this tween.
        if (d.alive) Advance(d);
    }
    Compact();
}

}  // namespace Quillfen::Platform
