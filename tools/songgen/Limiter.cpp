#include "Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace Quillfen::SongGen {

void Limiter::Process(StereoBuffer& buffer) const {
    std::size_t n = buffer.Frames();
    if (n == 0) return;
    auto window = static_cast<std::size_t>(std::max<long>(1, std::lround(m_lookahead * kSampleRate)));

    std::vector<float> needed(n);
    for (std::size_t i = 0; i < n; ++i) {
        float peak = std::max(std::fabs(buffer.Left()[i]), std::fabs(buffer.Right()[i]));
        needed[i] = peak > m_ceiling ? m_ceiling / peak : 1.0f;
    }

    // Minimum of the needed gain over [i, i + window): the gain is already down when a peak arrives.
    std::vector<float> ahead(n);
    std::deque<std::size_t> minima;
    for (std::size_t j = n; j-- > 0;) {
        while (!minima.empty() && needed[minima.back()] >= needed[j]) minima.pop_back();
        minima.push_back(j);
        while (minima.front() >= j + window) minima.pop_front();
        ahead[j] = needed[minima.front()];
    }

    // Slow release upwards, then a moving average over the window to round the attack; the
    // average of values that are all <= needed at the peak stays <= needed there.
    float releaseStep = static_cast<float>(1.0 / (m_release * kSampleRate));
    float gain = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        gain = std::min(ahead[i], gain + releaseStep * (1.0f - gain));
        ahead[i] = gain;
    }
    std::vector<float> smooth(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= window) sum -= ahead[i - window];
        std::size_t count = std::min(i + 1, window);
        smooth[i] = static_cast<float>(sum / static_cast<double>(count));
    }
    // Each averaged value covers gains of [i - window + 1, i], all of which were already at or below
    // needed[i]; the final min only guards against rounding.
    for (std::size_t i = 0; i < n; ++i) {
        float g = std::min(smooth[i], needed[i]);
        buffer.Left()[i] *= g;
        buffer.Right()[i] *= g;
    }
}

}  // namespace Quillfen::SongGen
