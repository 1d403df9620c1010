#include "level/TapCalibration.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Corvala {

void TapCalibration::Tap(double time) {
    // Half a period before the first click is the earliest a tap can belong to it.
    if (!(time >= m_period / 2) || !std::isfinite(time)) return;
    const double n = std::max(1.0, std::round(time / m_period));
    m_lateness.push_back((time - n * m_period) * 1000.0);
}

std::optional<HitTiming::Summary> TapCalibration::Suggestion() const {
    if (!Ready()) return std::nullopt;
    return HitTiming::Summarise(m_lateness);
}

int TapCalibration::SuggestedOffsetMs() const {
    const auto s = Suggestion();
    return s ? static_cast<int>(std::lround(s->medianMs)) : 0;
}

}  // namespace Quillfen::Corvala
