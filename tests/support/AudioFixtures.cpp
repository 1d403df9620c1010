/*
 * Builds a WAV file in memory by turning float samples into 16-bit integers and putting a 44-byte
 * header before them.
 */
#include "support/AudioFixtures.h"

#include <algorithm>

namespace QuillfenTest {

std::string WavBytes(int channels, int rate, std::uint32_t frames,
                     const std::function<float(std::uint32_t, int)>& sample) {
    std::string data;
    data.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Clamping first keeps the product within 16 bits. The cast cuts the fraction off: 0.5
            // gives 16383, and -1 gives -32767.
            const auto s = static_cast<std::int16_t>(std::clamp(sample(f, c), -1.0f, 1.0f) * 32767);
            data.append(reinterpret_cast<const char*>(&s), 2);
        }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const auto ch = static_cast<std::uint16_t>(channels);
    const auto r = static_cast<std::uint32_t>(rate);
    // 36 counts the header bytes after this size field: 4 + 24 + 8. Stereo at 44100 gives 176400
    // bytes per second and 4 per frame.
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(ch) +
           u32(r) + u32(r * ch * 2) + u16(static_cast<std::uint16_t>(ch * 2)) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

}  // namespace QuillfenTest
