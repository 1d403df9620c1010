/*
 * Turns a list of points into a curve that can be walked at even speed. Set cuts each segment into
 * short pieces and stores the running length at the end of each one. Evaluate looks up the wanted
 * distance in that table, then turns the piece it finds back into a segment and a local parameter
 * for SegmentPoint.
 */
#include "platform/engine/CatmullRomPath.h"

#include <algorithm>

namespace Quillfen::Platform {

void CatmullRomPath::Set(const std::vector<Vector3>& points, int resolution) {
    m_points = points;
    m_resolution = std::max(1, resolution);
    m_lengths.clear();
    if (m_points.size() < 2) return;
    float total = 0;
    Vector3 last = m_points.front();
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        for (int k = 1; k <= m_resolution; ++k) {
            Vector3 p = SegmentPoint(i, static_cast<float>(k) / static_cast<float>(m_resolution));
            total += Vector3::Distance(last, p);
            m_lengths.push_back(total);
            last = p;
        }
    }
}

Vector3 CatmullRomPath::SegmentPoint(std::size_t i, float u) const {
    const std::size_t n = m_points.size();
    Vector3 p1 = m_points[i];
    Vector3 p2 = m_points[i + 1];
    // An end point has no outer neighbour, so one is mirrored: ends at 0 and 10 give p0 = -10.
    Vector3 p0 = i == 0 ? p1 * 2.0f - p2 : m_points[i - 1];
    Vector3 p3 = i + 2 >= n ? p2 * 2.0f - p1 : m_points[i + 2];
    float u2 = u * u, u3 = u2 * u;
    return ((p1 * 2.0f) + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 CatmullRomPath::Evaluate(float t) const {
    if (m_points.empty()) return {};
    if (m_points.size() == 1) return m_points.front();
    t = std::clamp(t, 0.0f, 1.0f);
    float total = Length();
    if (total <= 0) return m_points.front();
    float target = t * total;
    auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), target);
    std::size_t piece = std::min(static_cast<std::size_t>(it - m_lengths.begin()), m_lengths.size() - 1);
    float start = piece == 0 ? 0.0f : m_lengths[piece - 1];
    float span = m_lengths[piece] - start;
    // Span is zero when the curve opens with coinciding points and target is 0; this avoids
    // dividing by zero.
    float within = span > 0 ? (target - start) / span : 1.0f;
    // With resolution 10, halfway through piece 23 is segment 2 at u = (3 + 0.5) / 10 = 0.35.
    std::size_t segment = piece / static_cast<std::size_t>(m_resolution);
    float u = (static_cast<float>(piece % static_cast<std::size_t>(m_resolution)) + within) /
              static_cast<float>(m_resolution);
    return SegmentPoint(segment, u);
}

}  // namespace Quillfen::Platform
