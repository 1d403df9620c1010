#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/ShadedCube.h"
#include "platform/render/TextStyle.h"

struct SDL_Renderer;
struct SDL_Texture;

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

    // Runs the queued drawing without showing it (so its cost can be measured apart from the
    // wait for the display), then shows the frame.
    void Flush();
    void Present();

    // The frame drawn so far, as a PNG file. False with the reason on failure.
    bool SavePng(const std::string& path, std::string& error);

    SDL_Renderer* Handle() const { return m_renderer; }

private:
    void DrawRadial(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill);

    SDL_Renderer* m_renderer;
    std::unique_ptr<TextCache> m_text;
    std::vector<Vertex> m_scratch;
    std::vector<PixelRect> m_clips;
};

}  // namespace Quillfen::Platform
