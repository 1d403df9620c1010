#pragma once

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// Look-ahead peak limiter: the gain needed for every sample is spread backwards over the
// look-ahead window and smoothed, so peaks are caught before they happen and without
// distortion; the release is slow enough not to pump.
class Limiter {
public:
    Limiter(float ceiling, double lookaheadSeconds, double releaseSeconds)
        : m_ceiling(ceiling), m_lookahead(lookaheadSeconds), m_release(releaseSeconds) {}

    void Process(StereoBuffer& buffer) const;

private:
    float m_ceiling;
    double m_lookahead;
    double m_release;
};

}  // namespace Quillfen::SongGen
