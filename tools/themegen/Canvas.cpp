/*
 * Holds a picture as floating-point pixels and turns it into PNG bytes. Painters write pixels
 * directly through At, which does no bounds check, or through Blend and Glow, which skip
 * coordinates outside the picture so shapes may hang over the edge. Colours stay unrounded, and
 * may even leave 0..1, until ToHex or EncodePng clamps them to bytes. EncodePng assembles the
 * chunks itself and relies on zlib for compression and checksums.
 */
#include "Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Quillfen::ThemeGen {

Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Hex(const char* hex) {
    // Alpha starts at 255 because six digits fill just three fields; fewer than three throws.
    unsigned r = 0, g = 0, b = 0, a = 255;
    const int n = std::sscanf(hex, "#%2x%2x%2x%2x", &r, &g, &b, &a);
    if (n < 3) throw std::runtime_error(std::string("bad colour ") + hex);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string ToHex(Rgba c, bool alpha) {
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char text[16];
    if (alpha)
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

Canvas::Canvas(int width, int height, Rgba fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), fill) {}

Canvas Canvas::Top(int rows) const {
    Canvas top(m_width, rows);
    for (int y = 0; y < rows && y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) top.At(x, y) = At(x, y);
    return top;
}

void Canvas::Blend(int x, int y, Rgba c, float k) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    k = std::clamp(k * c.a, 0.0f, 1.0f);
    Rgba& p = At(x, y);
    // The colours are weighted by alpha and divided by the combined alpha. White at k = 0.5 over a
    // clear pixel gives 0.5 / 0.5 = 1, so soft edges don't pick up the clear pixel's black.
    const float a = k + p.a * (1 - k);
    if (a <= 0) return;
    p.r = (c.r * k + p.r * p.a * (1 - k)) / a;
    p.g = (c.g * k + p.g * p.a * (1 - k)) / a;
    p.b = (c.b * k + p.b * p.a * (1 - k)) / a;
    p.a = a;
}

void Canvas::Glow(int x, int y, Rgba c, float k) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    k = std::clamp(k, 0.0f, 1.0f);
    Rgba& p = At(x, y);
    p.r = std::min(1.0f, p.r + c.r * k);
    p.g = std::min(1.0f, p.g + c.g * k);
    p.b = std::min(1.0f, p.b + c.b * k);
    p.a = std::max(p.a, std::min(1.0f, k * c.a));
}

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> Canvas::EncodePng() const {
    // The threshold loses nothing when alpha is dropped: 0.999 * 255 = 254.7 rounds to 255 anyway.
    const bool opaque = std::all_of(m_pixels.begin(), m_pixels.end(), [](const Rgba& p) { return p.a >= 0.999f; });
    const int channels = opaque ? 3 : 4;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>((m_width * channels + 1) * m_height));
    std::vector<std::uint8_t> previous(static_cast<std::size_t>(m_width * channels), 0), row(previous.size());
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgba& p = At(x, y);
            // Fully clear pixels carry no colour, so they compress to nothing.
            const bool clear = p.a < 0.5f / 255;
            const std::size_t i = static_cast<std::size_t>(x * channels);
            row[i] = clear ? 0 : byte(p.r);
            row[i + 1] = clear ? 0 : byte(p.g);
            row[i + 2] = clear ? 0 : byte(p.b);
            if (channels == 4) row[i + 3] = byte(p.a);
        }
        raw.push_back(2);  // filter: Up
        // The difference from the byte above wraps modulo 256: 5 under 250 is stored as 11, and a
        // decoder gets 250 + 11 = 261, which is 5 again. The first row is measured against zeros.
        for (std::size_t i = 0; i < row.size(); ++i) raw.push_back(static_cast<std::uint8_t>(row[i] - previous[i]));
        previous.swap(row);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    // size goes in as the buffer's capacity and comes back as the packed length, hence the resize
    // below.
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib failed");
    packed.resize(size);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(m_width));
    Put32(header, static_cast<std::uint32_t>(m_height));
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace Quillfen::ThemeGen
