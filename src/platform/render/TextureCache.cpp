#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/Resources.h"
#include "platform/services/PngImage.h"

namespace Quillfen::Platform {
namespace {

// Every cache's textures with their pixels (the game draws on one thread).
std::unordered_map<SDL_Texture*, SoftwareRaster::Picture>& Kept() {
    static std::unordered_map<SDL_Texture*, SoftwareRaster::Picture> kept;
    return kept;
}

// Keeps the pixels of a texture made from that surface, when SDL keeps them in a layout the
// software drawing knows.
void KeepPixels(SDL_Texture* texture, SDL_Surface* surface) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0) return;
    SoftwareRaster::Picture picture;
    if (format == SDL_PIXELFORMAT_ARGB8888) {
        picture.layout = SoftwareRaster::Layout::Argb;
    } else if (format == SDL_PIXELFORMAT_ABGR8888) {
        picture.layout = SoftwareRaster::Layout::Abgr;
    } else if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888) {
        picture.layout = SoftwareRaster::Layout::Rgb;
    } else {
        return;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return;
    if (argb->w == w && argb->h == h) {
        auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            std::copy(row, row + w, pixels->begin() + static_cast<std::ptrdiff_t>(y) * w);
        }
        // A picture without alpha is opaque whatever its spare byte holds.
        if (picture.layout == SoftwareRaster::Layout::Rgb)
            for (std::uint32_t& p : *pixels) p |= 0xff000000u;
        picture.pixels = std::move(pixels);
        picture.w = w;
        picture.h = h;
        Kept()[texture] = std::move(picture);
    }
    SDL_FreeSurface(argb);
}

}  // namespace

const SoftwareRaster::Picture* TextureCache::PixelsOf(SDL_Texture* texture) {
    const auto it = Kept().find(texture);
    return it != Kept().end() ? &it->second : nullptr;
}

void TextureCache::Destroy(SDL_Texture* texture) {
    if (texture == nullptr) return;
    Kept().erase(texture);
    SDL_DestroyTexture(texture);
}

TextureCache::TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info;
    m_keepPixels = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextureCache::~TextureCache() {
    for (auto& [name, texture] : m_textures) Destroy(texture);
    for (auto& [key, uploaded] : m_pictures) Destroy(uploaded.texture);
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<const PngImage>& picture) {
    if (!picture || picture->IsEmpty() ||
        picture->Pixels.size() != static_cast<std::size_t>(picture->Width) * static_cast<std::size_t>(picture->Height) * 4)
        return nullptr;
    if (auto it = m_pictures.find(picture.get()); it != m_pictures.end()) {
        if (it->second.picture.lock() == picture) return it->second.texture;
        Destroy(it->second.texture);
        m_pictures.erase(it);
    }
    ForgetExpiredPictures();
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             picture->Width, picture->Height);
    if (texture != nullptr) {
        // RGBA32 is R, G, B, A in memory whatever the machine: the picture's own byte order.
        SDL_UpdateTexture(texture, nullptr, picture->Pixels.data(), picture->Width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(picture->Pixels.data()), picture->Width, picture->Height, 32, picture->Width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            if (m_keepPixels) KeepPixels(texture, surface);
            SDL_FreeSurface(surface);
        }
    }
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
        SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (SDL_Surface* surface = in != nullptr ? IMG_Load_RW(in, 1) : nullptr) {
            texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            if (texture != nullptr && m_keepPixels) KeepPixels(texture, surface);
            SDL_FreeSurface(surface);
        }
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    m_textures.emplace(std::move(key), texture);
    return texture;
}

}  // namespace Quillfen::Platform
