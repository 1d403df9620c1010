#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A smooth curve through every point (uniform Catmull-Rom; the ends are continued straight), walked
// at constant speed: Evaluate(0.5) is half the curve's length from the start. The length is
// measured with `resolution` straight pieces per segment.
class CatmullRomPath {
public:
    void Set(const std::vector<Vector3>& points, int resolution = 10);
    bool Empty() const { return m_points.empty(); }
    float Length() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }
    // t is clamped to [0, 1].
    Vector3 Evaluate(float t) const;
    // Position on segment i (from point i to point i + 1) at local parameter u in [0, 1].
    Vector3 SegmentPoint(std::size_t i, float u) const;

private:
    std::vector<Vector3> m_points;
    std::vector<float> m_lengths;  // cumulative length at the end of each piece
    int m_resolution = 10;
};

}  // namespace Quillfen::Platform
