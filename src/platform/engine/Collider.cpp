/*
 * Ties a collider to the physics world: enabling adds it, disabling removes it, and destruction
 * makes Physics forget it. Ids come from one shared counter, so the first collider gets 1.
 */
#include "platform/engine/Collider.h"

#include "platform/engine/Node.h"
#include "platform/engine/Physics.h"

namespace Quillfen::Platform {
namespace {

std::uint32_t NextId() {
    static std::uint32_t next = 0;
    return ++next;
}

}  // namespace

Collider::Collider() : m_id(NextId()) {}

Collider::~Collider() {
    Physics::Forget(*this);
}

bool Collider::IsLive() const {
    return IsActiveAndEnabled() && !GetNode().IsDestroyed();
}

void Collider::ResetSweep() {
    Physics::ResetSweep(*this);
}

void Collider::OnEnable() {
    Physics::Add(*this);
}

void Collider::OnDisable() {
    Physics::Remove(*this);
}

}  // namespace Quillfen::Platform
