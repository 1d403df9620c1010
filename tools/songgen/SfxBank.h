#pragma once

#include <string>
#include <vector>

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// The game's sound effects: the eight gun sounds and the menu and result sounds, each a short
// synthesised hit, peak-normalised and faded at both ends.
class SfxBank {
public:
    struct Effect {
        std::string path;  // sound-bank event path
        std::string name;  // file name without extension
        StereoBuffer audio;
    };

    static std::vector<Effect> Make();

    static constexpr float kPeak = 0.794f;  // -2 dBFS: head-room for the encoder's overshoot

private:
    static StereoBuffer Finish(StereoBuffer audio);
};

}  // namespace Quillfen::SongGen
