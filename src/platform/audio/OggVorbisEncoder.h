#pragma once

#include <string>
#include <vector>

namespace Quillfen::Platform {

// Encodes float frames to an Ogg Vorbis file in memory. The content generators and the tests use
// it to make sounds; the game itself only decodes.
class OggVorbisEncoder {
public:
    // interleaved: frames x channels samples in [-1, 1]. quality: -0.1 .. 1.0 (0.4 ~ 128 kbit/s).
    // Empty on failure (an unsupported rate or channel count).
    static std::string Encode(const std::vector<float>& interleaved, int channels, int sampleRate,
                              float quality = 0.4f);
};

}  // namespace Quillfen::Platform
