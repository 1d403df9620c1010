#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/Resources.h"

namespace Quillfen::Platform {

TextureCache::~TextureCache() {
    for (auto& [name, texture] : m_textures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
}

SDL_Texture* TextureCache::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key(name);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (auto bytes = Resources::LoadBytes(key + ".png")) {
        SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (SDL_Surface* surface = in != nullptr ? IMG_Load_RW(in, 1) : nullptr) {
            texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            SDL_FreeSurface(surface);
        }
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    m_textures.emplace(std::move(key), texture);
    return texture;
}

}  // namespace Quillfen::Platform
