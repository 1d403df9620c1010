#pragma once

#include <array>
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A trail behind a moving node, as state: while emitting it records the node's world position
// each frame (after LateUpdate components ran, at the end of the update stages) and forgets
// points older than `time` seconds. A fixed number of points, so it never allocates.
class TrailEffect : public Component {
public:
    static constexpr std::size_t kMaxPoints = 64;

    struct Point {
        Vector3 position;
        float age = 0;
    };

    float time = 0.5f;
    bool emitting = true;
    Gradient color;
    float width = 0.1f;

    void Clear() { m_count = 0; }
    std::size_t PointCount() const { return m_count; }
    // 0 is the newest point.
    const Point& GetPoint(std::size_t i) const;

    bool IsShown() const { return IsActiveAndEnabled(); }

protected:
    void OnDisable() override { Clear(); }
    void LateUpdate() override;

private:
    std::array<Point, kMaxPoints> m_points{};
    std::size_t m_head = 0;  // index of the newest point
    std::size_t m_count = 0;
};

}  // namespace Quillfen::Platform
