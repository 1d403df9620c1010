#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Quillfen::Platform {

// Samples of one measured figure (a frame time, an offset), summarised by percentiles.
class Distribution {
public:
    void Add(double value);
    std::size_t Count() const { return m_values.size(); }
    // Nearest rank: the smallest sample with at least p% of the samples at or below it.
    // p is clamped to [0, 100]; 0 with no samples.
    double Percentile(double p) const;
    double Max() const;
    // "<label>: p50 1.1 p95 1.6 p99 2.0 max 3.2" for the given percentiles; "<label>: no samples".
    std::string Format(const std::string& label, const std::vector<int>& percentiles) const;

private:
    void Sort() const;

    mutable std::vector<double> m_values;
    mutable bool m_sorted = true;
};

}  // namespace Quillfen::Platform
