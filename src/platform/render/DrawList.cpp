#include "platform/render/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Quillfen::Platform {

Color DrawList::Fog::Apply(Color c, float depth) const {
    if (!enabled || end <= start) return c;
    const float t = std::clamp((depth - start) / (end - start), 0.0f, 1.0f);
    const Color hazed = Color::Lerp(c, color, t);
    return {hazed.r, hazed.g, hazed.b, c.a};
}

void DrawList::Clear() {
    m_items.clear();
    m_vertices.clear();
}

void DrawList::Begin(float depth, SDL_Texture* texture, Layer layer) {
    m_items.push_back({layer, depth, m_items.size(), texture, m_vertices.size(), 0});
}

void DrawList::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (m_items.empty()) Begin(0);
    // A picture's triangle that reaches far beyond the window (a sprite passing right beside the
    // camera) is left out: SDL's software renderer overflows on such coordinates and reads outside
    // the picture. What it would show lies off screen or fills it for a frame.
    if (m_items.back().texture != nullptr) {
        constexpr float Far = 4096;
        for (const Vertex* v : {&a, &b, &c})
            if (!(std::fabs(v->position.x) < Far && std::fabs(v->position.y) < Far)) return;
    }
    m_vertices.insert(m_vertices.end(), {a, b, c});
    m_items.back().count += 3;
}

void DrawList::AddPolygon(const std::vector<Vector2>& points, Color color) {
    if (color.a <= 0) return;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        AddTriangle({points[0], color, {}}, {points[i], color, {}}, {points[i + 1], color, {}});
    }
}

void DrawList::AddCube(const CameraProjection& camera, const ShadedCube::Shape& shape, Color color) {
    const float depth = camera.ToView(shape.center).z;
    if (depth <= 0 || depth > camera.GetSettings().farClip) return;
    Begin(depth);
    for (const ShadedCube::Face& face : ShadedCube::VisibleFaces(camera, shape, color)) {
        AddPolygon(face.points, m_fog.Apply(face.color, depth));
    }
}

void DrawList::AddBillboard(const CameraProjection& camera, Vector3 center, float size, Color color,
                            SDL_Texture* texture) {
    const Vector3 view = camera.ToView(center);
    if (!camera.InFront(view) || color.a <= 0) return;
    const float h = size / 2;
    const Vector2 a = camera.ViewToWindow(view + Vector3{-h, h, 0});
    const Vector2 c = camera.ViewToWindow(view + Vector3{h, -h, 0});
    Begin(view.z, texture);
    color = m_fog.Apply(color, view.z);
    const Vertex topLeft{a, color, {0, 0}}, topRight{{c.x, a.y}, color, {1, 0}};
    const Vertex bottomRight{c, color, {1, 1}}, bottomLeft{{a.x, c.y}, color, {0, 1}};
    AddTriangle(topLeft, topRight, bottomRight);
    AddTriangle(topLeft, bottomRight, bottomLeft);
}

DrawList::Layer DrawList::LayerOf(const std::array<Vector3, 4>& corners) {
    const Vector3 edgeA = corners[1] - corners[0], edgeB = corners[3] - corners[0];
    const Vector3 normal{edgeA.y * edgeB.z - edgeA.z * edgeB.y, edgeA.z * edgeB.x - edgeA.x * edgeB.z,
                         edgeA.x * edgeB.y - edgeA.y * edgeB.x};
    const float length = normal.Magnitude();
    return length > 0 && std::fabs(normal.y) / length > 0.9f ? Layer::Ground : Layer::Upright;
}

void DrawList::AddWorldQuad(const CameraProjection& camera, const std::array<Vector3, 4>& corners,
                            Color color, SDL_Texture* texture, float u0, float u1) {
    if (color.a <= 0) return;
    const Layer layer = LayerOf(corners);
    std::array<Vector3, 4> view;
    for (int i = 0; i < 4; ++i) view[i] = camera.ToView(corners[i]);
    const float depth = (view[0].z + view[1].z + view[2].z + view[3].z) / 4;
    if (std::all_of(view.begin(), view.end(), [&](Vector3 v) { return !camera.InFront(v); })) return;
    Begin(depth, texture, layer);

    // Each corner takes the fog of its own distance; under fog the quad is cut in strips from its
    // first edge to its last, so colours follow the distance along a long road.
    auto vertex = [&](Vector3 v, Vector2 uv) {
        return Vertex{camera.ViewToWindow(v), m_fog.Apply(color, v.z), uv};
    };
    const int strips = m_fog.enabled ? kFogStrips : 1;
    std::vector<Vector3> strip(4);
    for (int i = 0; i < strips; ++i) {
        const float t0 = static_cast<float>(i) / strips, t1 = static_cast<float>(i + 1) / strips;
        strip[0] = Vector3::LerpUnclamped(view[0], view[3], t0);
        strip[1] = Vector3::LerpUnclamped(view[1], view[2], t0);
        strip[2] = Vector3::LerpUnclamped(view[1], view[2], t1);
        strip[3] = Vector3::LerpUnclamped(view[0], view[3], t1);
        const bool whole =
            std::all_of(strip.begin(), strip.end(), [&](Vector3 v) { return camera.InFront(v); });
        if (texture != nullptr && whole) {
            const Vertex a = vertex(strip[0], {u0, t0}), b = vertex(strip[1], {u1, t0});
            const Vertex c = vertex(strip[2], {u1, t1}), d = vertex(strip[3], {u0, t1});
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
            continue;
        }
        // A picture is not cut: a textured strip reaching behind the camera is left out. Plain
        // strips are cut at the near plane, so the road under the camera stays whole.
        if (texture != nullptr) continue;
        const std::vector<Vector3> clipped = camera.ClipViewPolygon(strip);
        for (std::size_t k = 1; k + 1 < clipped.size(); ++k) {
            AddTriangle(vertex(clipped[0], {}), vertex(clipped[k], {}), vertex(clipped[k + 1], {}));
        }
    }
}

namespace {

// The cuts of [0, 1] where a picture repeated `tiles` times from `offset` starts again, with the
// picture coordinates at both ends of each piece.
struct Piece {
    float t0, t1, v0, v1;
};

void Pieces(float tiles, float offset, std::vector<Piece>& out) {
    out.clear();
    tiles = std::max(tiles, 1e-3f);
    const float start = offset, end = offset + tiles;
    float at = start;
    // At most a few hundred repeats: a guard against absurd tilings, not a limit in practice.
    for (int guard = 0; at < end - 1e-6f && guard < 512; ++guard) {
        const float next = std::min(std::floor(at) + 1, end);
        const float base = std::floor(at);
        out.push_back({(at - start) / tiles, (next - start) / tiles, at - base, next - base});
        at = next;
    }
}

}  // namespace

void DrawList::AddTiledWorldQuad(const CameraProjection& camera, const std::array<Vector3, 4>& corners,
                                 Color color, SDL_Texture* texture, Vector2 tiles, Vector2 offset) {
    if (color.a <= 0) return;
    if (texture == nullptr) {
        AddWorldQuad(camera, corners, color, nullptr);
        return;
    }
    const Layer layer = LayerOf(corners);
    std::array<Vector3, 4> view;
    for (int i = 0; i < 4; ++i) view[i] = camera.ToView(corners[i]);
    if (std::all_of(view.begin(), view.end(), [&](Vector3 v) { return !camera.InFront(v); })) return;
    Begin((view[0].z + view[1].z + view[2].z + view[3].z) / 4, texture, layer);
    static thread_local std::vector<Piece> across, along;
    Pieces(tiles.x, offset.x, across);
    Pieces(tiles.y, offset.y, along);
    // A point of the quad at (s across, t along), by its corners.
    auto at = [&](float s, float t) {
        const Vector3 top = Vector3::LerpUnclamped(view[0], view[1], s);
        const Vector3 bottom = Vector3::LerpUnclamped(view[3], view[2], s);
        return Vector3::LerpUnclamped(top, bottom, t);
    };
    auto vertex = [&](Vector3 v, Vector2 uv) {
        return Vertex{camera.ViewToWindow(v), m_fog.Apply(color, v.z), uv};
    };
    for (const Piece& b : along) {
        for (const Piece& a : across) {
            const Vector3 p0 = at(a.t0, b.t0), p1 = at(a.t1, b.t0), p2 = at(a.t1, b.t1), p3 = at(a.t0, b.t1);
            if (!camera.InFront(p0) || !camera.InFront(p1) || !camera.InFront(p2) || !camera.InFront(p3))
                continue;
            const Vertex v0 = vertex(p0, {a.v0, b.v0}), v1 = vertex(p1, {a.v1, b.v0});
            const Vertex v2 = vertex(p2, {a.v1, b.v1}), v3 = vertex(p3, {a.v0, b.v1});
            AddTriangle(v0, v1, v2);
            AddTriangle(v0, v2, v3);
        }
    }
}

std::vector<std::size_t> DrawList::SortedItems() const {
    std::vector<std::size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Item &x = m_items[a], &y = m_items[b];
        if (x.layer != y.layer) return x.layer == Layer::Ground;
        return x.depth > y.depth;
    });
    return order;
}

std::vector<float> DrawList::DrawOrder() const {
    std::vector<float> depths;
    for (std::size_t i : SortedItems()) depths.push_back(m_items[i].depth);
    return depths;
}

namespace {

// A picture without an alpha channel drawn at full opacity needs no blending; copying its pixels
// is much cheaper than blending them, on a software renderer above all.
void DrawBatch(Renderer& renderer, const std::vector<Vertex>& batch, SDL_Texture* texture) {
    bool opaque = false;
    if (texture != nullptr) {
        Uint32 format = 0;
        opaque = SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0 &&
                 !SDL_ISPIXELFORMAT_ALPHA(format) &&
                 std::all_of(batch.begin(), batch.end(), [](const Vertex& v) { return v.color.a >= 0.999f; });
    }
    if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    renderer.DrawTriangles(batch, texture);
    if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

}  // namespace

void DrawList::Submit(Renderer& renderer) {
    m_batch.clear();
    SDL_Texture* batchTexture = nullptr;
    for (std::size_t i : SortedItems()) {
        const Item& item = m_items[i];
        if (item.count == 0) continue;
        if (item.texture != batchTexture && !m_batch.empty()) {
            DrawBatch(renderer, m_batch, batchTexture);
            m_batch.clear();
        }
        batchTexture = item.texture;
        m_batch.insert(m_batch.end(), m_vertices.begin() + static_cast<std::ptrdiff_t>(item.first),
                       m_vertices.begin() + static_cast<std::ptrdiff_t>(item.first + item.count));
    }
    if (!m_batch.empty()) DrawBatch(renderer, m_batch, batchTexture);
}

}  // namespace Quillfen::Platform
