/*
 * Gathers samples and sorts them only when a percentile or the maximum is asked for. Those const
 * queries may therefore reorder the stored samples.
 */
#include "platform/render/Distribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Quillfen::Platform {

void Distribution::Add(double value) {
    // A single NaN would break the ordering std::sort relies on.
    if (!std::isfinite(value)) return;
    // Checking the last sample is enough: while m_sorted holds, it is the largest.
    if (!m_values.empty() && value < m_values.back()) m_sorted = false;
    m_values.push_back(value);
}

void Distribution::Sort() const {
    if (m_sorted) return;
    std::sort(m_values.begin(), m_values.end());
    m_sorted = true;
}

double Distribution::Percentile(double p) const {
    if (m_values.empty()) return 0;
    Sort();
    p = std::clamp(p, 0.0, 100.0);
    const auto n = static_cast<double>(m_values.size());
    // With 10 samples, p95 gives ceil(9.5) = 10, the last one; p0 gives rank 0, read as the first.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * n));
    return m_values[rank == 0 ? 0 : rank - 1];
}

double Distribution::Max() const {
    if (m_values.empty()) return 0;
    Sort();
    return m_values.back();
}

std::string Distribution::Format(const std::string& label, const std::vector<int>& percentiles) const {
    if (m_values.empty()) return label + ": no samples";
    std::string line = label + ":";
    char buffer[64];
    for (int p : percentiles) {
        std::snprintf(buffer, sizeof buffer, " p%d %.1f", p, Percentile(p));
        line += buffer;
    }
    std::snprintf(buffer, sizeof buffer, " max %.1f", Max());
    return line + buffer;
}

}  // namespace Quillfen::Platform
