#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Node.h"
#include "platform/engine/PhysicsSettings.h"
#include "platform/engine/Runtime.h"

namespace Quillfen::Platform {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct Entry {
    Collider* collider = nullptr;
    Bounds prev;
    Bounds cur;
    bool hasPrev = false;
    float minZ = 0, maxZ = 0;  // of the sweep
    int layer = 0;
    const PhysicsSettings* settings = nullptr;
};

struct Contact {
    std::uint64_t key = 0;
    Collider* a = nullptr;  // the lower id
    Collider* b = nullptr;
    bool entered = false;
    bool dead = false;
    Physics::ContactEnd end = Physics::ContactEnd::Parted;
};

struct World {
    std::vector<Entry> entries;
    std::vector<Contact> contacts;  // sorted by key
    std::vector<Contact> found;     // scratch: pairs touching in this test
    std::vector<Contact> merged;    // scratch: the next contact list
    std::vector<Contact> exits;     // scratch: contacts that parted in this test
    std::vector<Contact> pending;   // exits of disabled colliders, for the next test
    Physics::ContactEnd exitReason = Physics::ContactEnd::Parted;
    bool hooked = false;
};

World& W() {
    static auto* world = new World;
    return *world;
}

std::uint64_t KeyOf(const Collider& a, const Collider& b) {
    std::uint64_t lo = std::min(a.Id(), b.Id());
    std::uint64_t hi = std::max(a.Id(), b.Id());
    return lo << 32 | hi;
}

bool LayersMeet(int la, const PhysicsSettings* sa, int lb, const PhysicsSettings* sb) {
    return (sa == nullptr || sa->GetLayerCollision(la, lb)) &&
           (sb == nullptr || sb->GetLayerCollision(la, lb));
}

bool LayersMeet(const Collider& a, const Collider& b) {
    const Node& na = a.GetNode();
    const Node& nb = b.GetNode();
    return LayersMeet(na.GetLayer(), PhysicsSettings::For(na.GetScene()), nb.GetLayer(),
                      PhysicsSettings::For(nb.GetScene()));
}

// Whether the two boxes, each moving in a straight line from its start to its end box during the
// frame, overlap at some moment. Relative motion: A's centre moves by d relative to B's, and they
// overlap while |r0 + d t| < ea + eb on every axis. Touching faces do not count.
bool SweptOverlap(const Entry& a, const Entry& b) {
    Vector3 pa = a.hasPrev ? a.prev.center : a.cur.center;
    Vector3 pb = b.hasPrev ? b.prev.center : b.cur.center;
    Vector3 r0 = pa - pb;
    Vector3 d = (a.cur.center - pa) - (b.cur.center - pb);
    Vector3 e = a.cur.extents + b.cur.extents;
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    const float rs[3] = {r0.x, r0.y, r0.z};
    const float ds[3] = {d.x, d.y, d.z};
    const float es[3] = {e.x, e.y, e.z};
    for (int i = 0; i < 3; ++i) {
        if (ds[i] == 0.0f) {
            if (std::fabs(rs[i]) >= es[i]) return false;
            continue;
        }
        float t1 = (-es[i] - rs[i]) / ds[i];
        float t2 = (es[i] - rs[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
    }
    return lo < hi && lo < 1.0f && hi > 0.0f;
}

void Deliver(const Contact& c, bool enter) {
    if (enter) {
        c.a->GetNode().SendTriggerEnter(*c.b);
        c.b->GetNode().SendTriggerEnter(*c.a);
        return;
    }
    auto& reason = W().exitReason;
    Physics::ContactEnd outer = reason;  // an exit delivered from inside another's handler
    reason = c.end;
    c.a->GetNode().SendTriggerExit(*c.b);
    c.b->GetNode().SendTriggerExit(*c.a);
    reason = outer;
}

}  // namespace

void Physics::Unregister(Collider& collider) {
    auto& w = W();
    std::size_t slot = collider.m_slot;
    if (slot == kNoSlot) return;
    if (slot != w.entries.size() - 1) {
        w.entries[slot] = w.entries.back();
        w.entries[slot].collider->m_slot = slot;
    }
    w.entries.pop_back();
    collider.m_slot = kNoSlot;
}

namespace {

// Ends the contacts of a collider; the entered ones become pending exits.
void EndContacts(const Collider& collider) {
    auto& w = W();
    for (auto& c : w.contacts) {
        if (c.dead || (c.a != &collider && c.b != &collider)) continue;
        if (c.entered) {
            w.pending.push_back(c);
            w.pending.back().end = Physics::ContactEnd::SwitchedOff;
        }
        c.dead = true;
    }
}

void DeliverPendingOf(const Collider& collider) {
    auto& w = W();
    for (std::size_t i = 0; i < w.pending.size(); ++i) {
        Contact& c = w.pending[i];
        if (c.dead || (c.a != &collider && c.b != &collider)) continue;
        c.dead = true;
        Contact copy = c;  // a callback may grow the list
        Deliver(copy, false);
    }
}

void DeliverPending() {
    auto& w = W();
    for (std::size_t i = 0; i < w.pending.size(); ++i) {
        if (w.pending[i].dead) continue;
        w.pending[i].dead = true;
        Contact copy = w.pending[i];
        Deliver(copy, false);
    }
    w.pending.clear();
}

void Measure(Entry& e) {
    Collider& c = *e.collider;
    e.cur = c.GetWorldBounds();
    const Node& node = c.GetNode();
    e.layer = node.GetLayer();
    e.settings = PhysicsSettings::For(node.GetScene());
    float startZ = e.hasPrev ? e.prev.center.z : e.cur.center.z;
    e.minZ = std::min(startZ, e.cur.center.z) - e.cur.extents.z;
    e.maxZ = std::max(startZ, e.cur.center.z) + e.cur.extents.z;
}

bool Candidates(const Entry& a, const Entry& b) {
    if (!a.collider->isTrigger && !b.collider->isTrigger) return false;
    if (&a.collider->GetNode() == &b.collider->GetNode()) return false;
    return LayersMeet(a.layer, a.settings, b.layer, b.settings) && SweptOverlap(a, b);
}

void FindTouching() {
    auto& w = W();
    w.found.clear();
    const auto& entries = w.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size() && entries[j].minZ <= entries[i].maxZ; ++j) {
            if (!Candidates(entries[i], entries[j])) continue;
            Collider* a = entries[i].collider;
            Collider* b = entries[j].collider;
            if (a->Id() > b->Id()) std::swap(a, b);
            w.found.push_back({KeyOf(*a, *b), a, b, false, false});
        }
    }
    std::sort(w.found.begin(), w.found.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

// New contact list = the pairs found, keeping what was already entered; old contacts that are
// gone become exits.
void Merge() {
    auto& w = W();
    w.merged.clear();
    w.exits.clear();
    std::size_t i = 0, j = 0;
    const auto& old = w.contacts;
    const auto& now = w.found;
    while (i < old.size() || j < now.size()) {
        if (i < old.size() && old[i].dead) {
            ++i;
            continue;
        }
        if (j == now.size() || (i < old.size() && old[i].key < now[j].key)) {
            if (old[i].entered) {
                w.exits.push_back(old[i]);
                w.exits.back().end = LayersMeet(*old[i].a, *old[i].b) ? Physics::ContactEnd::Parted
                                                                      : Physics::ContactEnd::LayersApart;
            }
            ++i;
        } else if (i == old.size() || now[j].key < old[i].key) {
            w.merged.push_back(now[j++]);
        } else {
            w.merged.push_back(old[i++]);
            ++j;
        }
    }
    std::swap(w.contacts, w.merged);
}

void DeliverEnters() {
    auto& w = W();
    // Removal only marks contacts dead, so indices stay valid while callbacks run.
    for (std::size_t i = 0; i < w.contacts.size(); ++i) {
        Contact& c = w.contacts[i];
        if (c.entered || c.dead) continue;
        if (!c.a->IsLive() || !c.b->IsLive() || !LayersMeet(*c.a, *c.b)) continue;
        c.entered = true;
        Contact copy = c;
        Deliver(copy, true);
    }
}

}  // namespace

// Insertion sort: the order changes little from frame to frame, so this is close to linear.
void Physics::SortByMinZ() {
    auto& entries = W().entries;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].minZ <= entries[i].minZ) continue;
        Entry moving = entries[i];
        std::size_t j = i;
        while (j > 0 && entries[j - 1].minZ > moving.minZ) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = moving;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].collider->m_slot = i;
}

void Physics::RunContacts() {
    auto& w = W();
    DeliverPending();
    // Colliders whose node is being destroyed leave now, while their node is still whole.
    for (std::size_t i = w.entries.size(); i-- > 0;) {
        Collider* c = w.entries[i].collider;
        if (c->GetNode().IsDestroyed()) {
            Unregister(*c);
            EndContacts(*c);
        }
    }
    DeliverPending();
    for (auto& e : w.entries) Measure(e);
    SortByMinZ();
    FindTouching();
    Merge();
    for (auto& e : w.entries) {
        e.prev = e.cur;
        e.hasPrev = true;
    }
    for (std::size_t i = 0; i < w.exits.size(); ++i) Deliver(w.exits[i], false);
    DeliverEnters();
}

Physics::ContactEnd Physics::ExitReason() {
    return W().exitReason;
}

std::size_t Physics::ColliderCount() {
    return W().entries.size();
}

std::size_t Physics::ContactCount() {
    const auto& contacts = W().contacts;
    return static_cast<std::size_t>(std::count_if(contacts.begin(), contacts.end(),
                                                  [](const Contact& c) { return c.entered && !c.dead; }));
}

bool Physics::AreTouching(const Collider& a, const Collider& b) {
    std::uint64_t key = KeyOf(a, b);
    const auto& contacts = W().contacts;
    return std::any_of(contacts.begin(), contacts.end(),
                       [key](const Contact& c) { return c.key == key && c.entered && !c.dead; });
}

void Physics::ResetSweeps(const Node& root) {
    // Over the registered colliders rather than the subtree: no list to build, so no allocation.
    for (auto& e : W().entries) {
        for (const Node* n = &e.collider->GetNode(); n != nullptr; n = n->GetParent()) {
            if (n != &root) continue;
            e.hasPrev = false;
            break;
        }
    }
}

void Physics::Add(Collider& collider) {
    auto& w = W();
    if (!w.hooked) {
        w.hooked = true;
        Runtime::AddHook(Runtime::Stage::Physics, [] { RunContacts(); });
    }
    if (collider.m_slot != kNoSlot) return;
    collider.m_slot = w.entries.size();
    Entry e;
    e.collider = &collider;
    w.entries.push_back(e);
}

void Physics::Remove(Collider& collider) {
    Unregister(collider);
    EndContacts(collider);
    // A collider destroyed in the frame's destruction stage is gone before the next test: its
    // exits cannot wait. Outside that stage destruction means a scene being torn down, where
    // handlers would meet half-deleted neighbours: those exits are dropped (see Forget).
    if (collider.GetNode().IsDestroyed() && Runtime::CurrentPhase() == Runtime::Phase::Destruction)
        DeliverPendingOf(collider);
}

void Physics::Forget(Collider& collider) {
    auto& w = W();
    Unregister(collider);
    for (auto& c : w.contacts) {
        if (c.a == &collider || c.b == &collider) c.dead = true;
    }
    for (auto& c : w.pending) {
        if (c.a == &collider || c.b == &collider) c.dead = true;
    }
}

void Physics::ResetSweep(Collider& collider) {
    if (collider.m_slot != kNoSlot) W().entries[collider.m_slot].hasPrev = false;
}

}  // namespace Quillfen::Platform
