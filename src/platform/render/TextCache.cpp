/*
 * Turns UTF-8 text into positioned quads over glyph atlases, with one atlas for each rounded pixel
 * size and weight. A layout request decodes the text, gets its glyphs into the atlas, breaks it
 * into lines, then walks the lines adding kerning and advances. SDL_ttf starts on the first
 * request that needs a font, and a failed start is remembered, so later layouts come back empty.
 * Faces share one frame counter and one id counter: the first decides which faces are dropped, the
 * second tells atlas contents apart. Face and atlas pointers must not be held across the end of a
 * frame, which may free them.
 */
#include "platform/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/TexturePixels.h"

namespace Quillfen::Platform {

struct TextCache::Face {
    TTF_Font* font = nullptr;
    SDL_Texture* atlas = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs;
    int penX = 0, penY = 0, rowHeight = 0;  // shelf packing of the atlas
    long lastUsed = 0;
    int lineSkip = 0;
    std::uint64_t atlasId = 0;

    // The kept pixels go first, while the pointer still names this texture: SDL may hand the same
    // address to a later texture, which would then find stale pixels.
    ~Face() {
        TexturePixels::Forget(atlas);
        if (atlas != nullptr) SDL_DestroyTexture(atlas);
        if (font != nullptr) TTF_CloseFont(font);
    }
    // Empties the bookkeeping but not the texture; new glyphs overwrite the old pixels. Glyph
    // pointers and quads obtained earlier no longer match the atlas, so the caller has to give it
    // a new id.
    void Restart() {
        glyphs.clear();
        penX = penY = rowHeight = 0;
    }
};

namespace {

// Rounds to whole pixels and clamps to 4..256, so 31.6 and 32.4 share the face for 32, and 300 is
// set at 256.
int PixelSize(const TextStyle& style) {
    return std::clamp(static_cast<int>(std::lround(style.pixelSize)), 4, 256);
}

// Doubling the size frees the lowest bit for the weight: size 32 gives 64 for regular and 65 for
// bold, and regular 33 starts at 66, so keys cannot collide.
std::uint32_t FaceKey(const TextStyle& style) {
    return static_cast<std::uint32_t>(PixelSize(style)) * 2 + (style.bold ? 1 : 0);
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : m_renderer(renderer), m_keepPixels(TexturePixels::Wanted(renderer)) {}

TextCache::~TextCache() {
    // The faces close their fonts here, because TTF_Quit must come after the last TTF_CloseFont;
    // left to the member's own destruction, they would close too late.
    m_faces.clear();
    if (m_ttfStarted) TTF_Quit();
}

bool TextCache::Ready() {
    // The outcome of the first call stands for the cache's lifetime; a failure is not tried again.
    if (m_checked) return m_error.empty();
    m_checked = true;
    if (TTF_Init() != 0) {
        m_error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    } else {
        // Set before the fonts are probed, so that the destructor balances TTF_Init even when a
        // font turns out to be missing.
        m_ttfStarted = true;
        for (const char* path : {kRegularFont, kBoldFont}) {
            TTF_Font* probe = TTF_OpenFont(path, 12);
            if (probe == nullptr) {
                m_error = std::string("cannot open the font ") + path + ": " + TTF_GetError();
                break;
            }
            TTF_CloseFont(probe);
        }
    }
    // Said once: without fonts the game still runs, only its texts are missing.
    if (!m_error.empty()) Log::Warning(m_error + "; texts are not drawn");
    return m_error.empty();
}

// Decodes one code point at a time. The bytes C3 A9 give a lead value of 3, then (3 << 6) | 0x29 =
// 0xE9. A bad lead, a missing continuation byte, a surrogate or a value above 0x10FFFF yields
// U+FFFD and skips a single byte, so decoding picks up again at the next one.
std::u32string TextCache::DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // The sequence must end inside the input, which keeps the loop below from reading past it;
        // a bad lead byte has extra at -1 and fails first.
        bool ok = extra >= 0 && i + extra < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            ok = (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        if (ok && (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

// Finds or opens the face for a style and marks it used in this frame. The pointer holds until
// EndFrame drops the face.
TextCache::Face* TextCache::GetFace(const TextStyle& style) {
    if (!Ready()) return nullptr;
    auto& slot = m_faces[FaceKey(style)];
    if (!slot) {
        auto face = std::make_unique<Face>();
        face->font = TTF_OpenFont(style.bold ? kBoldFont : kRegularFont, PixelSize(style));
        if (face->font == nullptr) {
            // The lookup above has already inserted an empty slot. It must not stay, because
            // EndFrame dereferences each entry; removing it also means the next request tries the
            // font again.
            m_faces.erase(FaceKey(style));
            return nullptr;
        }
        face->lineSkip = TTF_FontLineSkip(face->font);
        face->atlas = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        kAtlasSize, kAtlasSize);
        if (face->atlas != nullptr) SDL_SetTextureBlendMode(face->atlas, SDL_BLENDMODE_BLEND);
        // SDL's software renderer starts the atlas clear; a frame drawn in memory reads the copy.
        if (face->atlas != nullptr && m_keepPixels) TexturePixels::KeepClear(face->atlas, kAtlasSize, kAtlasSize);
        // The counter belongs to the cache, not the face, so two faces cannot show the same id.
        face->atlasId = ++m_atlasIds;
        slot = std::move(face);
    }
    slot->lastUsed = m_frame;
    return slot.get();
}

// Returns the cached glyph or rasterises it into the next free place. Null means only that there
// was no room, which Prepare answers with a restart; blanks and failed renderings are cached with
// zero width and keep their advance. The pointer outlives later insertions, since unordered_map
// does not move its elements, but not a Restart.
const TextCache::Glyph* TextCache::GetGlyph(Face& face, char32_t c) {
    if (auto it = face.glyphs.find(c); it != face.glyphs.end()) return &it->second;
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(face.font, c, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
    if (IsBlank(c) || face.atlas == nullptr) return &face.glyphs.emplace(c, glyph).first->second;

    // White multiplied by a colour gives that colour, so one atlas can serve texts of different
    // colours.
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face.font, c, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return &face.glyphs.emplace(c, glyph).first->second;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return &face.glyphs.emplace(c, glyph).first->second;

    // Starts a new shelf below the tallest glyph of this one, with a pixel between neighbours so
    // their edges do not touch. With penX at 1000 and a glyph 30 wide, 1030 exceeds 1024: penX
    // returns to 0 and a first shelf 38 high puts penY at 39.
    if (face.penX + surface->w > kAtlasSize) {
        face.penX = 0;
        face.penY += face.rowHeight + 1;
        face.rowHeight = 0;
    }
    if (surface->w > kAtlasSize || face.penY + surface->h > kAtlasSize) {
        SDL_FreeSurface(surface);
        return nullptr;  // the atlas is full
    }
    glyph.x = face.penX;
    glyph.y = face.penY;
    glyph.w = surface->w;
    glyph.h = surface->h;
    const SDL_Rect place{glyph.x, glyph.y, glyph.w, glyph.h};
    SDL_UpdateTexture(face.atlas, &place, surface->pixels, surface->pitch);
    TexturePixels::Update(face.atlas, place, surface->pixels, surface->pitch);
    SDL_FreeSurface(surface);
    face.penX += glyph.w + 1;
    face.rowHeight = std::max(face.rowHeight, glyph.h);
    ++m_rasterised;
    return &face.glyphs.emplace(c, glyph).first->second;
}

// Runs before measuring or placing, so that a restart cannot happen halfway through a layout. A
// full atlas is emptied, gets a new id and is filled again from this text alone. Two attempts
// bound the work for a text that does not fit even an empty atlas; Width and Arrange cope with the
// null glyphs that may follow.
void TextCache::Prepare(Face& face, const std::u32string& text) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool full = false;
        for (char32_t c : text) {
            if (GetGlyph(face, c) == nullptr) {
                full = true;
                break;
            }
        }
        if (!full) return;
        face.Restart();
        face.atlasId = ++m_atlasIds;
    }
}

// A previous character of 0 marks the start of a line, where there is nothing to kern against.
int TextCache::Kerning(Face& face, char32_t previous, char32_t c) {
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(face.font, previous, c);
}

float TextCache::Width(Face& face, const std::u32string& text) {
    int width = 0;
    char32_t previous = 0;
    for (char32_t c : text) {
        const Glyph* g = GetGlyph(face, c);
        width += Kerning(face, previous, c) + (g != nullptr ? g->advance : 0);
        previous = c;
    }
    return static_cast<float>(width);
}

float TextCache::LineHeight(const TextStyle& style) {
    Face* face = GetFace(style);
    return face != nullptr ? static_cast<float>(face->lineSkip) : 0.0f;
}

std::vector<TextCache::Line> TextCache::BreakLines(std::string_view utf8, const TextStyle& style,
                                                   float maxWidth) {
    std::vector<Line> lines;
    Face* face = GetFace(style);
    if (face == nullptr) return lines;
    const std::u32string text = DecodeUtf8(utf8);
    Prepare(*face, text);
    std::size_t start = 0;
    // The bound includes text.size(), so an empty text gives one empty line and "a\n" gives two,
    // the second empty.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        if (!style.wrap || Width(*face, paragraph) <= maxWidth) {
            lines.push_back({paragraph, Width(*face, paragraph)});
        } else {
            // Greedy: as many words as fit, then a new line.
            std::u32string current;
            std::size_t i = 0;
            while (i <= paragraph.size()) {
                std::size_t space = paragraph.find(U' ', i);
                if (space == std::u32string::npos) space = paragraph.size();
                const std::u32string word = paragraph.substr(i, space - i);
                std::u32string candidate = current.empty() ? word : current + U' ' + word;
                // The whole candidate is measured again, as kerning also applies across the
                // joining space. If "aa bb" fits and "aa bb cc" does not, "aa bb" is pushed and
                // "cc" starts the next line. The test for an empty current line lets an overlong
                // word through instead of pushing an empty line before it.
                if (!current.empty() && Width(*face, candidate) > maxWidth) {
                    lines.push_back({current, Width(*face, current)});
                    candidate = word;
                }
                current = std::move(candidate);
                i = space + 1;
            }
            lines.push_back({current, Width(*face, current)});
        }
        start = end + 1;
    }
    return lines;
}

TextCache::Layout TextCache::Arrange(std::string_view utf8, const TextStyle& style, Vector2 boxTopLeft,
                                     Vector2 boxSize) {
    Layout layout;
    const std::vector<Line> lines = BreakLines(utf8, style, boxSize.x);
    Face* face = GetFace(style);
    if (face == nullptr || face->atlas == nullptr || lines.empty()) return layout;
    layout.atlas = face->atlas;
    // Read after BreakLines, whose Prepare may have restarted the atlas; nothing further down
    // restarts it, so the id matches the quads.
    layout.atlasId = face->atlasId;

    const float lineHeight = static_cast<float>(face->lineSkip);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float y = boxTopLeft.y;
    // Three lines of 30 in a box 100 high start 5 pixels down. A block taller than the box gives a
    // negative offset and sticks out equally at both ends.
    if (style.vertical == TextStyle::Vertical::Middle) y += (boxSize.y - blockHeight) / 2;
    if (style.vertical == TextStyle::Vertical::Bottom) y += boxSize.y - blockHeight;
    const float inverseAtlas = 1.0f / static_cast<float>(kAtlasSize);

    for (const Line& line : lines) {
        float x = boxTopLeft.x;
        if (style.horizontal == TextStyle::Horizontal::Center) x += (boxSize.x - line.width) / 2;
        if (style.horizontal == TextStyle::Horizontal::Right) x += boxSize.x - line.width;
        // Advances and kerning are whole numbers, so rounding the start once keeps the line's
        // glyphs on whole pixels.
        x = std::round(x);
        // Recorded for empty lines too, so the index matches the line number; an empty line shares
        // its start with the line after it.
        layout.lineStarts.push_back(layout.quads.size());
        char32_t previous = 0;
        for (char32_t c : line.text) {
            x += static_cast<float>(Kerning(*face, previous, c));
            previous = c;
            const Glyph* g = GetGlyph(*face, c);
            if (g == nullptr) continue;
            if (g->w > 0) {
                const Vector2 uv{static_cast<float>(g->x) * inverseAtlas,
                                 static_cast<float>(g->y) * inverseAtlas};
                const Vector2 size{static_cast<float>(g->w), static_cast<float>(g->h)};
                layout.quads.push_back({{x, std::round(y)}, size, uv, uv + size * inverseAtlas});
            }
            x += static_cast<float>(g->advance);
        }
        y += lineHeight;
    }
    return layout;
}

// A face last used in frame 10 survives while the counter is at most 610 and goes at 611, taking
// its font and atlas with it.
void TextCache::EndFrame() {
    ++m_frame;
    std::erase_if(m_faces, [&](const auto& entry) { return m_frame - entry.second->lastUsed > kIdleFrames; });
}

}  // namespace Quillfen::Platform
