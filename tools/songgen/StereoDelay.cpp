/*
 * Runs the input through two crossed circular delay lines and returns only the echoes, cut to the
 * input's length.
 */
#include "StereoDelay.h"

#include <cmath>
#include <vector>

#include "SvfFilter.h"

namespace Quillfen::SongGen {

StereoBuffer StereoDelay::Process(const StereoBuffer& input) const {
    auto delay = static_cast<std::size_t>(std::lround(m_delaySeconds * kSampleRate));
    StereoBuffer wet(input.Frames());
    // A zero-length line could not be indexed, so the result is silence.
    if (delay == 0) return wet;
    std::vector<float> lineLeft(delay, 0.0f);
    std::vector<float> lineRight(delay, 0.0f);
    SvfFilter toneLeft;
    SvfFilter toneRight;
    toneLeft.Set(3500.0, 0.0);
    toneRight.Set(3500.0, 0.0);
    auto feedback = static_cast<float>(m_feedback);
    std::size_t index = 0;
    for (std::size_t i = 0; i < input.Frames(); ++i) {
        float outLeft = lineLeft[index];
        float outRight = lineRight[index];
        float mono = 0.5f * (input.Left()[i] + input.Right()[i]);
        // Only the left line takes input; the right one is fed by the left's output. Before
        // filtering, a click of 1 returns left at 1, right at 0.35 and left at 0.1225 when
        // feedback is 0.35.
        lineLeft[index] = toneLeft.Process(mono + outRight * feedback);
        lineRight[index] = toneRight.Process(outLeft * feedback);
        if (++index == delay) index = 0;
        wet.Left()[i] = outLeft;
        wet.Right()[i] = outRight;
    }
    return wet;
}

}  // namespace Quillfen::SongGen
