#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// Encodes a stereo buffer as an Ogg Vorbis file in memory (VBR). A fixed stream serial
// number keeps the output bytes the same from run to run.
class VorbisWriter {
public:
    using Tags = std::vector<std::pair<std::string, std::string>>;

    // Throws std::runtime_error when the encoder refuses the settings.
    static std::vector<unsigned char> Encode(const StereoBuffer& audio, float quality, int serial,
                                             const Tags& tags);
    // Encodes, decodes the result and, when the lossy coding pushed a peak above `ceiling`,
    // lowers the level and encodes again, so the decoded file never clips.
    static std::vector<unsigned char> EncodeWithin(StereoBuffer& audio, float quality, int serial,
                                                   const Tags& tags, float ceiling);
    // Largest absolute sample of the decoded file.
    static float DecodedPeak(const std::vector<unsigned char>& ogg);
};

}  // namespace Quillfen::SongGen
