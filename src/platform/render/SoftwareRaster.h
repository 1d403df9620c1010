#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Vertex;

namespace Quillfen::Platform {

class BandWorkers;

// The drawing of SDL's software renderer (triangles, the rectangles it turns quads into, copies of
// pictures), done straight into a picture in memory with the same pixels: the same coverage (half-
// pixel fixed point, top-left rule), the same texels and the same arithmetic of each blend SDL
// picks. SDL blends every triangle through a scratch picture of its bounding box and works out its
// colours and texels with divisions per pixel; here each row is one span between the triangle's
// edges and the divisions are stepped exactly, several times cheaper. Coordinates are window
// pixels; nothing is read or written outside the pictures whatever the input. Drawing is gathered
// and done at Finish, the target's rows shared out in bands among a few threads (each pixel sees
// the drawing in the same order, so the result is the same). The rules it matches are those of
// SDL 2.26's software renderer (zlib licence), read from its source.
class SoftwareRaster {
public:
    enum class Blend { None, Blend };
    // How SDL keeps a picture's pixels: it decides the rounding of some blends.
    enum class Layout { Argb, Abgr, Rgb };
    // A picture's pixels on the CPU, 0xAARRGGBB row by row (alpha 255 for Rgb).
    struct Picture {
        std::shared_ptr<const std::vector<std::uint32_t>> pixels;
        int w = 0, h = 0;
        Layout layout = Layout::Argb;
        bool Valid() const {
            return pixels && w > 0 && h > 0 && pixels->size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        }
    };
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Tint {
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    SoftwareRaster();
    ~SoftwareRaster();
    SoftwareRaster(const SoftwareRaster&) = delete;
    SoftwareRaster& operator=(const SoftwareRaster&) = delete;

    // Where drawing goes: `pitch` pixels from one row to the next. Drawing gathered for another
    // target is dropped.
    void SetTarget(std::uint32_t* pixels, int w, int h, int pitch);
    // Threads that share the work of Finish, the caller's included (1: the caller alone).
    void SetThreads(int threads);
    // Does the drawing gathered so far.
    void Finish();
    // Drawing stays inside the rectangle (nullptr: the whole target).
    void SetClip(const Rect* clip);
    // The whole target in one colour (the clip does not apply, as with SDL's clear).
    void Clear(std::uint32_t argb);

    // Whether Geometry draws these vertices as SDL would: false when SDL would take a path this
    // class does not have (a mirrored picture copy, a scaled copy cut by the clip); draw them
    // through SDL then.
    bool CanDraw(const SDL_Vertex* vertices, int count, const Picture* picture) const;
    // SDL_RenderGeometry of whole triangles: plain (picture nullptr, in `blend`, the renderer's
    // draw mode) or textured (in `blend`, the picture's mode). As SDL, uniformly coloured
    // rectangles made of two triangles become rectangle fills and picture copies.
    void Geometry(const SDL_Vertex* vertices, int count, const Picture* picture, Blend blend);
    // SDL_RenderCopy of the whole picture to that place, tinted.
    void Copy(const Picture& picture, int x, int y, Blend blend, Tint tint);

private:
    struct Colour {
        int r, g, b, a;
    };
    // One drawing of the gathered list: the clear, a triangle (its three vertices in m_vertices
    // from `first`), a picture copied to a rectangle or a blended rectangle fill.
    struct Command {
        enum class Kind { Clear, Triangle, Copy, Fill } kind = Kind::Clear;
        Rect visible;  // the clip inside the target when it was given
        int top = 0, bottom = 0;  // the rows it can reach, [top, bottom)
        std::uint32_t colour = 0;  // Clear
        int first = 0;
        int picture = -1;  // in m_pictures
        Blend blend = Blend::None;
        Rect source;  // Copy: the part of the picture
        float x = 0, y = 0, w = 0, h = 0;  // Copy, Fill: where
        Tint tint;  // Copy, Fill: the colour
    };
    int KeepPicture(const Picture& picture);
    // The rows between these window heights, and a row more for the rounding, inside `visible`.
    static void Reach(Command& c, float top, float bottom);
    // Each drawing, done inside `visible` (its clip, cut to the band being drawn).
    void Run(const Command& c, const Rect& visible);
    void Triangle(const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2, const Picture* picture,
                  Blend blend, const Rect& visible);
    void FillRect(float x, float y, float w, float h, Colour c, const Rect& visible);
    // SDL_RenderCopyF of the part `src` of the picture to the rectangle `dst`.
    void CopyRect(const Picture& picture, Rect src, float dx, float dy, float dw, float dh, Blend blend, Tint tint,
                  const Rect& visible);
    Rect Visible() const;

    std::uint32_t* m_pixels = nullptr;
    int m_w = 0, m_h = 0, m_pitch = 0;
    bool m_clipped = false;
    Rect m_clip;
    std::vector<Command> m_commands;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<Picture> m_pictures;
    int m_threads = 1;
    std::unique_ptr<BandWorkers> m_workers;
};

}  // namespace Quillfen::Platform
