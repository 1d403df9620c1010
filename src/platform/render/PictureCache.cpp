/*
 * Keeps drawn textures in a list ordered by last use, with a hash index into it. Find moves a hit
 * to the front, Insert adds there and drops from the back, and Drop keeps list, index and byte
 * count in step.
 */
#include "platform/render/PictureCache.h"

#include <SDL.h>

namespace Quillfen::Platform {

PictureCache::~PictureCache() {
    Clear();
}

const PictureCache::Entry* PictureCache::Find(std::string_view key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) {
        ++m_misses;
        return nullptr;
    }
    ++m_hits;
    m_order.splice(m_order.begin(), m_order, it->second);
    return &it->second->entry;
}

const PictureCache::Entry* PictureCache::Insert(std::string key, const Entry& entry) {
    if (const auto it = m_index.find(key); it != m_index.end()) Drop(it->second);
    m_order.push_front({std::move(key), entry});
    m_order.front().entry.serial = ++m_serials;
    m_index.emplace(m_order.front().key, m_order.begin());
    m_bytes += BytesOf(entry);
    while (m_order.size() > 1 && (m_order.size() > m_maxCount || m_bytes > m_maxBytes)) Drop(std::prev(m_order.end()));
    return &m_order.front().entry;
}

void PictureCache::Drop(std::list<Slot>::iterator it) {
    m_bytes -= BytesOf(it->entry);
    if (it->entry.texture != nullptr) SDL_DestroyTexture(it->entry.texture);
    // The index key is a view into this slot's string, so it has to leave the index before the
    // list frees the slot.
    m_index.erase(it->key);
    m_order.erase(it);
}

void PictureCache::Clear() {
    while (!m_order.empty()) Drop(m_order.begin());
}

}  // namespace Quillfen::Platform
