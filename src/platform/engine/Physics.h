#pragma once

#include <cstddef>

namespace Quillfen::Platform {

class Collider;
class Node;

// Trigger contacts, tested once per frame in the physics stage of the frame loop.
//
// Each live collider is tested as the box it swept since the last test (its start and end boxes
// joined by its straight-line movement), so a box that passes right through another between two
// frames still touches it. A collider enabled since the last test has no sweep yet: it is tested
// where it is (a pooled object spawned at one place and moved at once does not sweep between).
//
// Per test: exits first, then enters, each contact in a fixed order; OnTriggerEnter/Exit reach
// every component of both nodes. A contact ends when the volumes part, when a layer change puts
// the pair out of the layer table, or when either collider is disabled, deactivated or destroyed;
// then the exit is delivered at the next test (at once if the collider is being destroyed; not at
// all when its whole scene is torn down, so no handler runs among half-deleted nodes). A
// collider disabled by an earlier callback of the same test gets no further enters from it.
//
// Cost: sweep-and-prune along z (the road), so linear in the colliders plus the pairs that share
// a stretch of z; the working lists keep their capacity, so a steady frame does not allocate.
class Physics {
public:
    // Why a contact ended, for OnTriggerExit handlers that count only what really went by (a
    // volume behind the player that counts passed boxes must not count one switched off inside it).
    enum class ContactEnd {
        Parted,       // the volumes no longer touch
        LayersApart,  // a layer (or the layer table) changed so that the pair no longer meets
        SwitchedOff,  // either collider was disabled, deactivated or destroyed
    };
    // During an OnTriggerExit: why that contact ended (Parted outside one).
    static ContactEnd ExitReason();

    // The physics stage; the frame loop runs it (public for benchmarks).
    static void RunContacts();

    static std::size_t ColliderCount();  // registered (live) colliders
    static std::size_t ContactCount();   // contacts whose enter has been delivered
    static bool AreTouching(const Collider& a, const Collider& b);

    // ResetSweep for every collider of the subtree (a rewound road, say).
    static void ResetSweeps(const Node& root);

private:
    friend class Collider;

    static void Add(Collider& collider);
    static void Remove(Collider& collider);
    static void Forget(Collider& collider);
    static void ResetSweep(Collider& collider);
    static void Unregister(Collider& collider);
    static void SortByMinZ();
};

}  // namespace Quillfen::Platform
