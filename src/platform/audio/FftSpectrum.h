#pragma once

#include <vector>

namespace Quillfen::Platform {

// The analyser's last output: Length bins (half the window) per channel, magnitudes scaled so a
// full-scale sine centred on a bin reads 1. NumChannels is 0 while nothing plays through the group.
struct FftSpectrum {
    int Length = 0;
    int NumChannels = 0;
    int SampleRate = 0;  // of the frames analysed; 0 until the group has played
    std::vector<std::vector<float>> Spectrum;  // [channel][bin]
};

}  // namespace Quillfen::Platform
