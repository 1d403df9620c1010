#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Texture;

namespace Quillfen::Platform {

// Pictures the renderer drew once and copies afterwards (rounded panels, shadows, lines of text,
// pictures at their drawn size). Each is keyed by the exact bytes that decide its pixels, so a
// changed size, colour or text is another key and never shows a stale picture. The cache owns the
// textures and is bounded in count and in bytes: the least recently used go first.
class PictureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0;  // where the picture's top-left corner goes, from the drawing's anchor
        int w = 0, h = 0;
        bool opaque = false;  // every pixel fully opaque: copied without blending
        std::uint64_t serial = 0;  // given by Insert, never given twice
        // The same pixels (0xAARRGGBB) on the CPU, for drawing in memory; may be empty.
        std::shared_ptr<const std::vector<std::uint32_t>> pixels{};
    };

    PictureCache(std::size_t maxBytes, std::size_t maxCount) : m_maxBytes(maxBytes), m_maxCount(maxCount) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture of that key, now the most recently used; nullptr when there is none.
    const Entry* Find(std::string_view key);
    // Takes the texture over (nullptr: a picture with nothing in it) and drops the least recently
    // used pictures beyond the bounds; the new one always stays.
    const Entry* Insert(std::string key, const Entry& entry);
    void Clear();

    std::size_t Count() const { return m_order.size(); }
    std::size_t Bytes() const { return m_bytes; }
    long Hits() const { return m_hits; }
    long Misses() const { return m_misses; }

private:
    struct Slot {
        std::string key;
        Entry entry;
    };
    static std::size_t BytesOf(const Entry& e) {
        return static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * (e.pixels ? 8 : 4);
    }
    void Drop(std::list<Slot>::iterator it);

    std::size_t m_maxBytes, m_maxCount;
    std::size_t m_bytes = 0;
    long m_hits = 0, m_misses = 0;
    std::uint64_t m_serials = 0;
    std::list<Slot> m_order;  // most recently used first
    std::unordered_map<std::string_view, std::list<Slot>::iterator> m_index;  // views into the slots' keys
};

}  // namespace Quillfen::Platform
