/*
 * Holds CPU copies of texture pixels in one process-wide map keyed by texture pointer. Makers of
 * textures add an entry from a surface or as a clear area, later patch parts of it, and remove it
 * before destroying the texture. Pixel blocks are shared by reference count, so a reader can hold
 * a block while its entry moves on to a new one. The map has no lock, so its users must stay on
 * one thread.
 */
#include "platform/render/TexturePixels.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

namespace Quillfen::Platform {
namespace {

std::unordered_map<SDL_Texture*, SoftwareRaster::Picture>& Kept() {
    static std::unordered_map<SDL_Texture*, SoftwareRaster::Picture> kept;
    return kept;
}

}  // namespace

bool TexturePixels::Wanted(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void TexturePixels::Keep(SDL_Texture* texture, SDL_Surface* surface) {
    Uint32 format = 0;
    int w = 0, h = 0;
    // The texture's own format is asked for because SDL may have chosen another than the
    // surface's; it decides the layout recorded, while the pixels themselves are stored as ARGB.
    // Formats outside those handled below are not kept.
    if (texture == nullptr || surface == nullptr || SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0) return;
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
            // Rows are copied one by one because the surface's pitch may exceed w * 4 bytes,
            // whereas the kept pixels are packed without gaps.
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

void TexturePixels::KeepClear(SDL_Texture* texture, int w, int h) {
    if (texture == nullptr || w <= 0 || h <= 0) return;
    SoftwareRaster::Picture picture;
    picture.pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    picture.w = w;
    picture.h = h;
    Kept()[texture] = std::move(picture);
}

// Expects four-byte ARGB pixels whose first row belongs to rect.y. A texture that is not kept is
// ignored, so callers need not check the renderer first.
void TexturePixels::Update(SDL_Texture* texture, const SDL_Rect& rect, const void* pixels, int pitch) {
    const auto it = Kept().find(texture);
    if (it == Kept().end()) return;
    SoftwareRaster::Picture& picture = it->second;
    // Clips the rectangle to the picture. With x = -2 and w = 10, columns 0 to 7 are written,
    // taken from source columns 2 to 9.
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    const int x1 = std::min(picture.w, rect.x + rect.w), y1 = std::min(picture.h, rect.y + rect.h);
    if (x1 <= x0 || y1 <= y0) return;
    // Gathered drawing holds the old pixels: they are copied before they change.
    std::shared_ptr<std::vector<std::uint32_t>> target;
    // A count above one means that someone besides the map holds the block, so the change goes
    // into a copy. A sole owner is changed in place, which saves copying a whole atlas for one
    // glyph.
    if (picture.pixels.use_count() > 1) {
        target = std::make_shared<std::vector<std::uint32_t>>(*picture.pixels);
    } else {
        target = std::const_pointer_cast<std::vector<std::uint32_t>>(picture.pixels);
    }
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels) + (y - rect.y) * pitch);
        std::copy(row + (x0 - rect.x), row + (x1 - rect.x), target->begin() + static_cast<std::ptrdiff_t>(y) * picture.w + x0);
    }
    picture.pixels = std::move(target);
}

// Null means the texture has no kept pixels. The pointer lasts until that entry is forgotten;
// adding others does not move it.
const SoftwareRaster::Picture* TexturePixels::Find(SDL_Texture* texture) {
    const auto it = Kept().find(texture);
    return it != Kept().end() ? &it->second : nullptr;
}

void TexturePixels::Forget(SDL_Texture* texture) {
    Kept().erase(texture);
}

}  // namespace Quillfen::Platform
