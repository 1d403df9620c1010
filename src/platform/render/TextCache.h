#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/TextStyle.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Quillfen::Platform {

// Text with SDL2_ttf: each font size keeps its glyphs in one atlas texture, rasterised once, so
// a text drawn every frame (a score that counts up) costs a few quads and no rasterising.
class TextCache {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kAtlasSize = 1024;
    // A size unused for this many frames gives its font and atlas back.
    static constexpr long kIdleFrames = 600;

    // One glyph placed on screen: where it goes and where it sits in the atlas.
    struct Quad {
        Vector2 topLeft, size;  // window pixels
        Vector2 uvMin, uvMax;   // atlas coordinates, 0..1
    };
    struct Line {
        std::u32string text;
        float width = 0;
    };
    struct Layout {
        SDL_Texture* atlas = nullptr;
        // Names the atlas and what it holds: a glyph once placed never changes while the id
        // stays, and ids are never reused (a restarted or new atlas gets a new one).
        std::uint64_t atlasId = 0;
        std::vector<Quad> quads;
        std::vector<std::size_t> lineStarts;  // index of each line's first quad
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when the fonts cannot be opened; the reason is in Error() and texts draw nothing.
    bool Ready();
    const std::string& Error() const { return m_error; }

    // Lines of the text at that size: split at line breaks and, with wrap, at spaces so that each
    // fits maxWidth (a single word wider than that keeps its own line).
    std::vector<Line> BreakLines(std::string_view utf8, const TextStyle& style, float maxWidth);
    float LineHeight(const TextStyle& style);
    // The text's glyph quads, aligned in the box (window pixels, top-left origin).
    Layout Arrange(std::string_view utf8, const TextStyle& style, Vector2 boxTopLeft, Vector2 boxSize);

    // Frees sizes that have not been used for a while; call once a frame.
    void EndFrame();
    std::size_t CachedSizes() const { return m_faces.size(); }
    long GlyphsRasterised() const { return m_rasterised; }

    static std::u32string DecodeUtf8(std::string_view utf8);

private:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // place in the atlas; w = 0 for blanks
        int advance = 0;
    };
    struct Face;

    Face* GetFace(const TextStyle& style);
    const Glyph* GetGlyph(Face& face, char32_t c);
    // Makes sure every glyph of the text is in the atlas, starting the atlas afresh if it is full.
    void Prepare(Face& face, const std::u32string& text);
    float Width(Face& face, const std::u32string& text);
    int Kerning(Face& face, char32_t previous, char32_t c);

    SDL_Renderer* m_renderer;
    bool m_keepPixels = false;  // the atlases' pixels in TexturePixels too (SDL's software renderer)
    bool m_ttfStarted = false;
    bool m_checked = false;
    std::string m_error;
    std::unordered_map<std::uint32_t, std::unique_ptr<Face>> m_faces;  // key: size * 2 + bold
    long m_frame = 0;
    long m_rasterised = 0;
    std::uint64_t m_atlasIds = 0;
};

}  // namespace Quillfen::Platform
