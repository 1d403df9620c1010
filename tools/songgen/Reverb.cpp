/*
 * Builds two banks of delay lines and runs a buffer through them sample by sample to get the
 * reverberated part alone. The combs' outputs are summed and then pass through the allpasses in
 * turn. Line contents and indices outlive a call, so a second buffer begins with the first one's
 * tail.
 */
#include "Reverb.h"

namespace Quillfen::SongGen {
namespace {

constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[] = {556, 441, 341, 225};
// Extra samples on every right-hand line, so the channels never repeat in step.
constexpr int kStereoSpread = 23;

}  // namespace

// A roomSize of 0.5 gives a feedback of 0.84; at 1 it is 0.98, still below 1, so echoes die away.
Reverb::Reverb(double roomSize, double damping)
    : m_feedback(static_cast<float>(0.7 + 0.28 * roomSize)), m_damping(static_cast<float>(damping)) {
    for (int length : kCombLengths) {
        m_left.combs.push_back({std::vector<float>(static_cast<std::size_t>(length), 0.0f)});
        m_right.combs.push_back({std::vector<float>(static_cast<std::size_t>(length + kStereoSpread), 0.0f)});
    }
    for (int length : kAllpassLengths) {
        m_left.allpasses.push_back({std::vector<float>(static_cast<std::size_t>(length), 0.0f)});
        m_right.allpasses.push_back(
            {std::vector<float>(static_cast<std::size_t>(length + kStereoSpread), 0.0f)});
    }
}

float Reverb::ProcessChannel(Channel& channel, float input) {
    float out = 0.0f;
    for (Comb& comb : channel.combs) {
        float delayed = comb.line[comb.index];
        // Low-passes what is fed back, so highs fade sooner than lows.
        comb.store = delayed * (1.0f - m_damping) + comb.store * m_damping;
        comb.line[comb.index] = input + comb.store * m_feedback;
        if (++comb.index == comb.line.size()) comb.index = 0;
        out += delayed;
    }
    for (Allpass& allpass : channel.allpasses) {
        float delayed = allpass.line[allpass.index];
        allpass.line[allpass.index] = out + delayed * 0.5f;
        out = delayed - out;
        if (++allpass.index == allpass.line.size()) allpass.index = 0;
    }
    return out;
}

StereoBuffer Reverb::Process(const StereoBuffer& input) {
    // As long as the input: a tail needs silence at its end.
    StereoBuffer wet(input.Frames());
    constexpr float kInputGain = 0.015f;
    for (std::size_t i = 0; i < input.Frames(); ++i) {
        float mono = (input.Left()[i] + input.Right()[i]) * kInputGain;
        wet.Left()[i] = ProcessChannel(m_left, mono + input.Left()[i] * kInputGain);
        wet.Right()[i] = ProcessChannel(m_right, mono + input.Right()[i] * kInputGain);
    }
    return wet;
}

}  // namespace Quillfen::SongGen
