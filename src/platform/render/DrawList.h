#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/render/CameraProjection.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadedCube.h"

struct SDL_Texture;

namespace Quillfen::Platform {

// The scene's shapes of one frame, gathered in any order and drawn back to front (the farthest
// first, so nearer shapes cover it). Each shape is one item with the depth of its centre; shapes
// at the same depth keep the order they were added in. Ground items (floors, roads, marks on
// them) all come before the upright ones: a long road's centre can be farther than a box standing
// on its near half, and the road must not cover it.
class DrawList {
public:
    enum class Layer { Ground, Upright };
    static constexpr int kFogStrips = 8;
    // Distance haze: from `start` to `end` (camera distance) shapes fade into `color`, so the far
    // end of the road melts into the sky instead of stopping at an edge.
    struct Fog {
        bool enabled = false;
        Color color = Color::Black();
        float start = 30, end = 80;

        // The colour of a shape at that distance (alpha is kept).
        Color Apply(Color c, float depth) const;
    };

    void SetFog(const Fog& fog) { m_fog = fog; }
    const Fog& GetFog() const { return m_fog; }
    // Clears the shapes; the fog stays.
    void Clear();
    // Starts a new item; the shapes added until the next Begin belong to it.
    void Begin(float depth, SDL_Texture* texture = nullptr, Layer layer = Layer::Upright);
    void AddPolygon(const std::vector<Vector2>& points, Color color);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

    // Convenience: an item of its own for a box, a camera-facing square or a flat quad, each
    // at the camera distance of its centre and hazed by the fog at that distance. Nothing is
    // added for shapes behind the camera.
    void AddCube(const CameraProjection& camera, const ShadedCube::Shape& shape, Color color);

    // A square of `size` world units turned to face the camera (particles, glows), textured
    // over its whole face when a texture is given.
    void AddBillboard(const CameraProjection& camera, Vector3 center, float size, Color color,
                      SDL_Texture* texture = nullptr);
    // A flat quad of world corners in order, textured from (u0, 0) at the first to (u1, 1) at the
    // third. One that lies level (facing up or down) is ground. A textured quad is drawn only
    // where it is wholly in front of the camera.
    void AddWorldQuad(const CameraProjection& camera, const std::array<Vector3, 4>& corners, Color color,
                      SDL_Texture* texture, float u0 = 0, float u1 = 1);

    // The same quad with its picture repeated `tiles` times across (first to second corner) and
    // along (first to fourth), shifted by `offset` repeats: each repeat is a cell of its own, so
    // a picture never needs coordinates beyond its edges. Cells not wholly in front are left out.
    void AddTiledWorldQuad(const CameraProjection& camera, const std::array<Vector3, 4>& corners,
                           Color color, SDL_Texture* texture, Vector2 tiles, Vector2 offset);

    std::size_t ItemCount() const { return m_items.size(); }
    std::size_t VertexCount() const { return m_vertices.size(); }
    // Item depths in drawing order (for tests and debugging).
    std::vector<float> DrawOrder() const;

    // Sorts and draws; consecutive items with the same texture go in one call.
    void Submit(Renderer& renderer);

private:
    struct Item {
        Layer layer;
        float depth;
        std::size_t order;
        SDL_Texture* texture;
        std::size_t first, count;
    };
    std::vector<std::size_t> SortedItems() const;
    // A quad that lies level (facing up or down) is ground.
    static Layer LayerOf(const std::array<Vector3, 4>& corners);

    Fog m_fog;
    std::vector<Item> m_items;
    std::vector<Vertex> m_vertices;
    std::vector<Vertex> m_batch;
};

}  // namespace Quillfen::Platform
