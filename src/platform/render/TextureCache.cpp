/*
 * Hands out SDL textures for packaged sprites by name and for pictures made at run time, uploading
 * on first request. Named textures stay until the cache is destroyed, while run-time pictures are
 * followed through weak pointers and lose their texture once they are gone. Callers borrow the
 * textures and must not destroy them. With a software renderer the pixels are also kept in
 * TexturePixels, so textures are released through one helper that clears both.
 */
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/Resources.h"
#include "platform/render/TexturePixels.h"
#include "platform/services/PngImage.h"

namespace Quillfen::Platform {
// Forgets the kept pixels before the address is released, since SDL could reuse it for another
// texture.
void TextureCache::Destroy(SDL_Texture* texture) {
    if (texture == nullptr) return;
    TexturePixels::Forget(texture);
    SDL_DestroyTexture(texture);
}

TextureCache::TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {
    m_keepPixels = TexturePixels::Wanted(renderer);
}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : m_textures) Destroy(texture);
    for (auto& [key, uploaded] : m_pictures) Destroy(uploaded.texture);
}

// Refuses a picture whose byte count is not width * height * 4, because the upload below reads
// exactly that much: 10 by 5 needs 200 bytes.
SDL_Texture* TextureCache::Get(const std::shared_ptr<const PngImage>& picture) {
    if (!picture || picture->IsEmpty() ||
        picture->Pixels.size() != static_cast<std::size_t>(picture->Width) * static_cast<std::size_t>(picture->Height) * 4)
        return nullptr;
    if (auto it = m_pictures.find(picture.get()); it != m_pictures.end()) {
        // The map is keyed by address, so a hit may come from a dead picture whose memory was
        // reused. Its weak pointer then locks to null, and the old texture is replaced.
        if (it->second.picture.lock() == picture) return it->second.texture;
        Destroy(it->second.texture);
        m_pictures.erase(it);
    }
    // Dead pictures are swept only when a new one is uploaded, which keeps ordinary hits cheap.
    ForgetExpiredPictures();
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             picture->Width, picture->Height);
    if (texture != nullptr) {
        // RGBA32 is R, G, B, A in memory whatever the machine: the picture's own byte order.
        SDL_UpdateTexture(texture, nullptr, picture->Pixels.data(), picture->Width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // The surface borrows the picture's bytes without copying them; Keep makes its own
        // converted copy, so the surface can be freed at once.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(picture->Pixels.data()), picture->Width, picture->Height, 32, picture->Width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            if (m_keepPixels) TexturePixels::Keep(texture, surface);
            SDL_FreeSurface(surface);
        }
    }
    // A failed creation is stored as well, so it is not repeated while the picture lives.
    m_pictures[picture.get()] = {picture, texture};
    return texture;
}

void TextureCache::ForgetExpiredPictures() {
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (!it->second.picture.expired()) {
            ++it;
            continue;
        }
        Destroy(it->second.texture);
        it = m_pictures.erase(it);
    }
}

SDL_Texture* TextureCache::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key(name);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (auto bytes = Resources::LoadBytes(key + ".png")) {
        // The stream reads straight from bytes, which therefore has to live until decoding ends.
        // The 1 passed to IMG_Load_RW makes it close the stream, even on failure.
        SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (SDL_Surface* surface = in != nullptr ? IMG_Load_RW(in, 1) : nullptr) {
            texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            if (texture != nullptr && m_keepPixels) TexturePixels::Keep(texture, surface);
            SDL_FreeSurface(surface);
        }
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    m_textures.emplace(std::move(key), texture);
    return texture;
}

}  // namespace Quillfen::Platform
