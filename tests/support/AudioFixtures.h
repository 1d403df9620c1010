#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace QuillfenTest {

// The bytes of a 16-bit PCM WAV file: frames x channels samples, each from sample(frame, channel)
// in [-1, 1].
std::string WavBytes(int channels, int rate, std::uint32_t frames,
                     const std::function<float(std::uint32_t frame, int channel)>& sample);

}  // namespace QuillfenTest
