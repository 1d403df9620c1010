#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/PictureCache.h"
#include "platform/render/ShadedCube.h"
#include "platform/render/SoftwareRaster.h"
#include "platform/render/TextStyle.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace Quillfen::Platform {

class TextCache;

// A point of a triangle: window pixels (top-left origin), colour, texture coordinates.
struct Vertex {
    Vector2 position{};
    Color color{};
    Vector2 uv{};
};

// A rectangle in window pixels, top-left origin.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// How much of an image shows: a bar that fills from one side, or a sweep around its centre.
struct ImageFill {
    enum class Method { None, Horizontal, Vertical, Radial360 };
    Method method = Method::None;
    float amount = 1;       // 0..1
    bool reverse = false;   // from the right (horizontal), the top (vertical), the bottom (radial)
    bool clockwise = true;  // radial sweeps
};

// Drawing primitives over SDL's renderer: everything becomes triangles (SDL_RenderGeometry), which
// SDL batches. Coordinates are window pixels with the origin at the top left.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Vector2 OutputSize() const;
    // Starts a frame: the whole output, at its current size, in one colour.
    void Clear(Color color);

    // A list of triangles, three vertices each; textured when a texture is given.
    void DrawTriangles(const std::vector<Vertex>& vertices, SDL_Texture* texture = nullptr);
    // A convex polygon as a fan.
    void DrawPolygon(const std::vector<Vector2>& points, Color color);
    void DrawQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color);
    void DrawRect(const PixelRect& rect, Color color);
    // A box through a camera: its visible faces, shaded.
    void DrawCube(const CameraProjection& camera, const ShadedCube::Shape& shape, Color color);
    // A flat world-space polygon through a camera (a road, a sprite's quad), cut at the near plane.
    void DrawWorldPolygon(const CameraProjection& camera, const std::vector<Vector3>& corners,
                          Color color);
    // An image, or a plain coloured rectangle without a texture, tinted and possibly part-filled.
    void DrawImage(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill = {});
    // The largest rectangle of the texture's shape centred in the box (the box itself without a
    // texture), for pictures that keep their proportions.
    static PixelRect FitAspect(SDL_Texture* texture, const PixelRect& box);
    // A rectangle with rounded corners (radius in pixels, clamped to half the shorter side), its
    // colour running from top to bottom; an optional part-fill from the left cuts it.
    void DrawRoundedRect(const PixelRect& rect, float radius, Color top, Color bottom, float fillAmount = 1);
    // A soft shadow under a rounded rectangle: layers that fade out over `softness` pixels.
    void DrawShadow(const PixelRect& rect, float radius, Color color, float softness);
    // Drawing is kept inside the rectangle until ClearClip (nested clips intersect).
    void PushClip(const PixelRect& rect);
    void PopClip();
    // A text in its box; returns false when no font is available.
    bool DrawText(std::string_view utf8, const TextStyle& style, const PixelRect& box, Color color);

    TextCache& Text() { return *m_text; }

    // Rounded panels, shadows, lines of text and pictures drawn at another size than their own are
    // drawn once into a picture of their own and copied from then on (the same pixels, far cheaper
    // on a software renderer), and opaque plain triangles skip blending. Off, everything is drawn
    // afresh each time, as SDL takes it. On by default with SDL's software renderer only.
    void SetPictureCaching(bool on) { m_caching = on; }
    PictureCache& Pictures() { return *m_pictures; }
    // The bounds of the reused pictures: most recently used kept first.
    // (Each picture is kept twice, as SDL's texture and as pixels for drawing in memory.)
    static constexpr std::size_t kPictureBytes = 96u << 20;
    static constexpr std::size_t kPictureCount = 4096;
    // At most this many threads draw a frame in memory.
    static constexpr unsigned kRasterThreads = 6;
    // Frame starts kept (the same first steps in consecutive frames) and copied whole.
    long FrameStartsCopied() const { return m_frameStartsCopied; }
    // What is drawn between these (panels, shadows, texts, pictures) becomes one kept picture,
    // copied in one go: a shadow and its panel, a text and its shadow blend once instead of twice.
    // The result is what drawing them one by one gives. Anything else drawn meanwhile ends the
    // group first.
    void BeginGroup();
    void EndGroup();
    // The part of the output drawing can still reach (the innermost clip, or the whole output).
    PixelRect VisibleArea() const;

    // On SDL's software renderer, a frame that has only been cleared so far is drawn from here on
    // in memory (SoftwareRaster, the same pixels SDL gives) into a picture the size of the output,
    // until something comes that it does not draw (a picture without pixels on the CPU, a blend
    // it does not have): then what it drew goes to the output in one opaque copy and SDL draws the
    // rest. The world's triangles cost SDL several times more than they cost here. With picture
    // caching only (as SDL's software renderer has it), and on unless switched off.
    void BeginRasterFrame();
    void SetRasterising(bool on) { m_rasterOn = on; }
    bool Rasterising() const { return m_rastering; }
    // Frames (or their first parts) drawn in memory and copied to the output.
    long RasterCopies() const { return m_rasterCopies; }

    // Runs the queued drawing without showing it (so its cost can be measured apart from the
    // wait for the display), then shows the frame.
    void Flush();
    void Present();

    // The frame drawn so far, as a PNG file. False with the reason on failure.
    bool SavePng(const std::string& path, std::string& error);

    SDL_Renderer* Handle() const { return m_renderer; }

private:
    // The drawing in memory so far, copied to the output; drawing goes on through SDL.
    void EndRaster();
    // Draws the triangles in memory when it can; false when SDL must (the drawing in memory has
    // ended then).
    bool RasterTriangles(const std::vector<SDL_Vertex>& converted, SDL_Texture* texture);
    // The innermost clip to SDL and to the drawing in memory.
    void ApplyClip();
    void DrawRadial(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill);
    // The vertices as SDL takes them, moved so that their top-left corner is at (0, 0); the move,
    // in whole pixels, is returned. SDL places each vertex at its position cut to a whole pixel:
    // with `wholePixels` the vertices are cut first (the same pixels are covered wherever the
    // shape is), otherwise they move by their exact corner (a picture's drawn size is kept).
    // False for shapes too large to keep.
    bool ToPixels(const std::vector<Vertex>& vertices, bool wholePixels, int& originX, int& originY);
    // m_pixels as SDL draws them into a clear picture (`clear` in uncovered pixels) with that
    // blend mode, read back.
    bool RasteriseInto(std::vector<std::uint32_t>& pixels, int& w, int& h, SDL_Texture* source, int blendMode,
                       Color clear);
    // The pixels as a kept picture, cut to those covered.
    const PictureCache::Entry* Keep(std::string key, const std::vector<std::uint32_t>& pixels, int w, int h);
    void Copy(const PictureCache::Entry* picture, int originX, int originY);
    // m_scratch through its kept picture (made on first use); `kind` and `sourceId` tell apart
    // pictures whose vertices are alike.
    void DrawPicture(char kind, bool wholePixels, std::uint64_t sourceId, SDL_Texture* source, int blendMode,
                     Color clear);

    // A picture of a group waiting for EndGroup.
    struct Member {
        std::string key;
        int originX = 0, originY = 0;
        SDL_Texture* source = nullptr;
        int blendMode = 0;
        Color clear;
        std::vector<SDL_Vertex> pixels;
    };
    void DrawMember(const Member& member);
    bool SeenBefore(std::string_view key);
    const PictureCache::Entry* Composite(std::string key, const std::vector<Member>& group, int originX, int originY);

    // The frame's first steps, while they are only the clear and copies of kept pictures: when
    // they are those of the last frames, the picture they left is kept too and copied in one go.
    struct Step {
        std::uint64_t picture = 0;  // the kept picture's serial; 0 for the clear
        int x = 0, y = 0;           // where it went (the clear's colour in x)
        const PictureCache::Entry* entry = nullptr;
        bool operator==(const Step& o) const { return picture == o.picture && x == o.x && y == o.y; }
    };
    void CopyNow(const PictureCache::Entry* picture, int originX, int originY);
    // Draws the steps held back while they matched the kept picture's.
    void Replay(std::size_t count);
    // Anything but a copy comes: the frame's first steps end here.
    void EndSteps();
    void KeepFrameStart();

    SDL_Renderer* m_renderer;
    std::unique_ptr<TextCache> m_text;
    std::unique_ptr<PictureCache> m_pictures;
    bool m_caching = true;
    std::vector<Vertex> m_scratch;
    std::vector<SDL_Vertex> m_pixels;
    std::vector<std::uint32_t> m_readBack;
    int m_readW = 0, m_readH = 0;
    bool m_grouping = false;
    std::vector<Member> m_group;
    std::unordered_set<std::uint64_t> m_seen;  // hashes of pictures drawn once
    SDL_Texture* m_canvas = nullptr;  // where pictures are drawn before they are kept
    int m_canvasW = 0, m_canvasH = 0;
    std::vector<PixelRect> m_clips;
    std::vector<Step> m_steps, m_lastSteps;
    bool m_stepsOpen = false;
    long m_frameStartsCopied = 0;
    bool m_holding = false;  // steps matching the kept frame start are held back
    std::size_t m_keepAfter = 0;  // keep the frame start after this many steps (0: no)
    SDL_Texture* m_frameStart = nullptr;
    std::vector<Step> m_frameStartSteps;
    Vector2 m_frameStartSize{};

    SoftwareRaster m_raster;
    SDL_Texture* m_rasterTexture = nullptr;  // streaming, the size of the output
    bool m_rasterOn = true;
    bool m_rastering = false;
    bool m_cleanFrame = false;  // nothing drawn since the last clear
    std::uint32_t m_clearArgb = 0;
    long m_rasterCopies = 0;
};

}  // namespace Quillfen::Platform
