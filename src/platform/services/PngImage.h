#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Quillfen::Platform {

// A picture in memory as 8-bit RGBA, top row first, and its PNG form.
class PngImage {
public:
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width * Height * 4 bytes: R, G, B, A

    // Any picture format the image library reads (PNG, JPEG, ...); null when the bytes are no picture.
    static std::optional<PngImage> Decode(std::span<const std::uint8_t> bytes);
    // PNG bytes of the picture; null when the image is empty or encoding fails.
    std::optional<std::vector<std::uint8_t>> EncodePng() const;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

}  // namespace Quillfen::Platform
