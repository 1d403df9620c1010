#pragma once

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// Ping-pong echo: each repeat crosses to the other side and loses its highs, so echoes of the
// lead sit behind it instead of on top of it.
class StereoDelay {
public:
    StereoDelay(double delaySeconds, double feedback) : m_delaySeconds(delaySeconds), m_feedback(feedback) {}

    // Returns the wet signal of `input`.
    StereoBuffer Process(const StereoBuffer& input) const;

private:
    double m_delaySeconds;
    double m_feedback;
};

}  // namespace Quillfen::SongGen
