/*
 * Collects named series of numbers and turns each into one printable line. Define and Record both
 * go through Get, which creates a figure that is missing, while Find just looks.
 */
#include "platform/render/FrameStats.h"

namespace Quillfen::Platform {

const std::vector<int>& FrameStats::DefaultPercentiles() {
    static const std::vector<int> percentiles{50, 95, 99};
    return percentiles;
}

FrameStats::Figure& FrameStats::Get(const std::string& name) {
    for (Figure& f : m_figures) {
        if (f.name == name) return f;
    }
    // Growing the vector may move the figures, so a reference from Get or a pointer from Find
    // holds just until the next new name.
    m_figures.push_back({name, DefaultPercentiles(), {}});
    return m_figures.back();
}

void FrameStats::Define(const std::string& name, std::vector<int> percentiles) {
    Get(name).percentiles = std::move(percentiles);
}

void FrameStats::Record(const std::string& name, double value) {
    Get(name).values.Add(value);
}

const Distribution* FrameStats::Find(const std::string& name) const {
    for (const Figure& f : m_figures) {
        if (f.name == name) return &f.values;
    }
    return nullptr;
}

std::vector<std::string> FrameStats::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_figures.size());
    for (const Figure& f : m_figures) lines.push_back(f.values.Format(f.name, f.percentiles));
    return lines;
}

}  // namespace Quillfen::Platform
