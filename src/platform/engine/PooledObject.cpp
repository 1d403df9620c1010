#include "platform/engine/PooledObject.h"

#include "platform/engine/ObjectPool.h"

namespace Quillfen::Platform {

void PooledObject::OnDestroy() {
    // Destroyed by game code or with its scene: the pool must not hand it out again.
    if (m_pool != nullptr) m_pool->Lost(*this);
}

}  // namespace Quillfen::Platform
