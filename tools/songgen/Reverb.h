#pragma once

#include <vector>

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// A small room: parallel damped combs into series allpasses per channel (the classic
// Schroeder-Moorer layout), the right channel's delays slightly longer for width.
class Reverb {
public:
    Reverb(double roomSize, double damping);

    // Returns the wet signal of `input` (no dry part).
    StereoBuffer Process(const StereoBuffer& input);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t index = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t index = 0;
    };
    struct Channel {
        std::vector<Comb> combs;
        std::vector<Allpass> allpasses;
    };

    float ProcessChannel(Channel& channel, float input);

    Channel m_left;
    Channel m_right;
    float m_feedback;
    float m_damping;
};

}  // namespace Quillfen::SongGen
