/*
 * Ages the effect by frame time and returns its node to the pool once lifetime is reached.
 */
#include "themes/PooledEffect.h"

#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"

namespace Quillfen::Corvala {

void PooledEffect::Update() {
    m_age += Platform::Time::DeltaTime();
    if (m_age >= lifetime) Platform::ObjectPool::Instance().Return(&GetNode());
}

}  // namespace Quillfen::Corvala
