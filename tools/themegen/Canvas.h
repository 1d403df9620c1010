#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quillfen::ThemeGen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba Mix(Rgba x, Rgba y, float t);
Rgba Hex(const char* hex);
std::string ToHex(Rgba c, bool alpha = false);

// A picture being painted, in floating point, straight (not premultiplied) alpha.
class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }
    const Rgba& At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }
    // Paints c over the pixel with coverage k (0..1).
    void Blend(int x, int y, Rgba c, float k);
    // Adds light: brightens towards c by k, keeping alpha at least k * c.a.
    void Glow(int x, int y, Rgba c, float k);

    // The top `rows` rows.
    Canvas Top(int rows) const;

    // PNG bytes: 8-bit RGB when every pixel is opaque, RGBA otherwise; filter "Up" on every row.
    std::vector<std::uint8_t> EncodePng() const;

private:
    int m_width, m_height;
    std::vector<Rgba> m_pixels;
};

}  // namespace Quillfen::ThemeGen
