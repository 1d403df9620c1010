/*
 * Keeps the trail in a ring buffer: m_head marks the newest point and older ones lie behind it, so
 * a full ring overwrites its oldest.
 */
#include "platform/engine/TrailEffect.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

namespace Quillfen::Platform {

const TrailEffect::Point& TrailEffect::GetPoint(std::size_t i) const {
    // Adding kMaxPoints first keeps the unsigned difference from wrapping: head 2 and i 5 give
    // slot 61.
    return m_points[(m_head + kMaxPoints - i % kMaxPoints) % kMaxPoints];
}

void TrailEffect::LateUpdate() {
    float dt = Time::DeltaTime();
    for (std::size_t i = 0; i < m_count; ++i) m_points[(m_head + kMaxPoints - i) % kMaxPoints].age += dt;
    // Oldest points are last; drop those past the trail's time.
    while (m_count > 0 && GetPoint(m_count - 1).age > time) --m_count;
    if (!emitting) return;
    m_head = (m_head + 1) % kMaxPoints;
    m_points[m_head] = {GetNode().GetPosition(), 0};
    if (m_count < kMaxPoints) ++m_count;
}

}  // namespace Quillfen::Platform
