#pragma once

#include "platform/render/SoftwareRaster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace Quillfen::Platform {

// The pixels of textures kept on the CPU as well, so that a frame drawn in memory can use them:
// every maker of pictures for SDL's software renderer (the picture caches, the glyph atlases)
// keeps them here, by texture, and forgets them when it destroys the texture. The game draws on
// one thread.
class TexturePixels {
public:
    // Whether pictures made for that renderer are worth keeping (SDL's software renderer).
    static bool Wanted(SDL_Renderer* renderer);
    // Keeps the pixels of a texture made from that surface, when SDL keeps the texture in a layout
    // the drawing in memory knows.
    static void Keep(SDL_Texture* texture, SDL_Surface* surface);
    // Keeps a texture's pixels as ARGB, all clear.
    static void KeepClear(SDL_Texture* texture, int w, int h);
    // SDL_UpdateTexture of part of a kept texture, from ARGB pixels. Drawing gathered before
    // still sees the old pixels, as with SDL.
    static void Update(SDL_Texture* texture, const SDL_Rect& rect, const void* pixels, int pitch);
    static const SoftwareRaster::Picture* Find(SDL_Texture* texture);
    static void Forget(SDL_Texture* texture);
};

}  // namespace Quillfen::Platform
