#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/render/TextCache.h"

namespace Quillfen::Platform {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Two triangles of a rectangle with its texture coordinates.
void AppendRect(std::vector<Vertex>& out, Vector2 topLeft, Vector2 size, Vector2 uvMin, Vector2 uvMax,
                Color color) {
    const Vertex a{topLeft, color, uvMin};
    const Vertex b{{topLeft.x + size.x, topLeft.y}, color, {uvMax.x, uvMin.y}};
    const Vertex c{topLeft + size, color, uvMax};
    const Vertex d{{topLeft.x, topLeft.y + size.y}, color, {uvMin.x, uvMax.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : m_renderer(renderer), m_text(std::make_unique<TextCache>(renderer)) {}

Renderer::~Renderer() = default;

Vector2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::Clear(Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void Renderer::DrawTriangles(const std::vector<Vertex>& vertices, SDL_Texture* texture) {
    if (vertices.size() < 3) return;
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size() - vertices.size() % 3);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(m_renderer, texture, converted.data(), static_cast<int>(converted.size()), nullptr, 0);
}

void Renderer::DrawPolygon(const std::vector<Vector2>& points, Color color) {
    if (points.size() < 3 || color.a <= 0) return;
    m_scratch.clear();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        m_scratch.push_back({points[0], color, {}});
        m_scratch.push_back({points[i], color, {}});
        m_scratch.push_back({points[i + 1], color, {}});
    }
    DrawTriangles(m_scratch);
}

void Renderer::DrawQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
    DrawPolygon({a, b, c, d}, color);
}

void Renderer::DrawRect(const PixelRect& rect, Color color) {
    DrawImage(nullptr, rect, color);
}

void Renderer::DrawRoundedRect(const PixelRect& rect, float radius, Color color) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    if (radius < 0.5f) {
        DrawRect(rect, color);
        return;
    }
    // Enough segments that a large corner stays smooth, few for a small one.
    const int steps = std::clamp(static_cast<int>(radius / 3), 4, 16);
    constexpr float kQuarter = 1.5707963f;
    const Vector2 centres[4] = {{rect.x + rect.w - radius, rect.y + radius},
                                {rect.x + rect.w - radius, rect.y + rect.h - radius},
                                {rect.x + radius, rect.y + rect.h - radius},
                                {rect.x + radius, rect.y + radius}};
    std::vector<Vector2> points;
    points.reserve(4 * (steps + 1));
    // Clockwise on the screen (y down), starting at the top-right corner's top end.
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            const float a = kQuarter * (static_cast<float>(corner) - 1 + static_cast<float>(i) / steps);
            points.push_back(centres[corner] + Vector2{std::cos(a), std::sin(a)} * radius);
        }
    }
    DrawPolygon(points, color);
}

void Renderer::DrawSoftShadow(const PixelRect& rect, float radius, float softness, Color color) {
    if (color.a <= 0) return;
    constexpr int kLayers = 10;
    if (softness <= 0) {
        DrawRoundedRect(rect, radius, color);
        return;
    }
    // Each layer adds a share of the alpha; the innermost are covered by all, so the edge fades.
    const Color layer{color.r, color.g, color.b, color.a / kLayers * 1.5f};
    for (int i = kLayers; i >= 1; --i) {
        const float grow = softness * static_cast<float>(i) / kLayers - softness / 2;
        const PixelRect r{rect.x - grow, rect.y - grow, rect.w + 2 * grow, rect.h + 2 * grow};
        if (r.w > 0 && r.h > 0) DrawRoundedRect(r, radius + grow, layer);
    }
}

void Renderer::DrawCube(const CameraProjection& camera, const ShadedCube::Shape& shape, Color color) {
    for (const ShadedCube::Face& face : ShadedCube::VisibleFaces(camera, shape, color)) {
        DrawPolygon(face.points, face.color);
    }
}

void Renderer::DrawWorldPolygon(const CameraProjection& camera, const std::vector<Vector3>& corners,
                                Color color) {
    DrawPolygon(camera.ProjectPolygon(corners), color);
}

void Renderer::DrawImage(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill) {
    if (tint.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    Vector2 topLeft{rect.x, rect.y}, size{rect.w, rect.h};
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == ImageFill::Method::Radial360) {
        DrawRadial(texture, rect, tint, fill);
        return;
    }
    if (fill.method == ImageFill::Method::Horizontal) {
        if (amount <= 0) return;
        size.x = rect.w * amount;
        if (fill.reverse) {
            topLeft.x = rect.x + rect.w - size.x;
            uvMin.x = 1 - amount;
        } else {
            uvMax.x = amount;
        }
    } else if (fill.method == ImageFill::Method::Vertical) {
        // Bars fill upwards unless reversed.
        if (amount <= 0) return;
        size.y = rect.h * amount;
        if (fill.reverse) {
            uvMax.y = amount;
        } else {
            topLeft.y = rect.y + rect.h - size.y;
            uvMin.y = 1 - amount;
        }
    }
    m_scratch.clear();
    AppendRect(m_scratch, topLeft, size, uvMin, uvMax, tint);
    DrawTriangles(m_scratch, texture);
}

PixelRect Renderer::FitAspect(SDL_Texture* texture, const PixelRect& box) {
    int w = 0, h = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) {
        return box;
    }
    const float scale = std::min(box.w / static_cast<float>(w), box.h / static_cast<float>(h));
    const float fw = static_cast<float>(w) * scale, fh = static_cast<float>(h) * scale;
    return {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
}

void Renderer::DrawRadial(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    constexpr float kTurn = 6.2831853f;
    const float sweep = amount * kTurn;
    const float hw = rect.w / 2, hh = rect.h / 2;
    const Vector2 centre{rect.x + hw, rect.y + hh};
    // Angles clockwise from straight up (from straight down when reversed); the rectangle's corners
    // are included so the edge of the sweep follows the rectangle exactly.
    constexpr int kSteps = 48;
    std::vector<float> angles;
    for (int i = 0; i <= kSteps; ++i) angles.push_back(sweep * static_cast<float>(i) / kSteps);
    const float startAngle = fill.reverse ? kTurn / 2 : 0;
    const float corner = std::atan2(hw, hh);
    for (float c : {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner}) {
        float relative = fill.clockwise ? c - startAngle : startAngle - c;
        relative = std::fmod(relative + 2 * kTurn, kTurn);
        if (relative < sweep) angles.push_back(relative);
    }
    std::sort(angles.begin(), angles.end());
    auto edgePoint = [&](float relative) {
        const float a = startAngle + (fill.clockwise ? relative : -relative);
        const Vector2 d{std::sin(a), -std::cos(a)};
        const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
        const Vector2 p = centre + d * std::min(tx, ty);
        return Vertex{p, tint, {(p.x - rect.x) / rect.w, (p.y - rect.y) / rect.h}};
    };
    const Vertex middle{centre, tint, {0.5f, 0.5f}};
    m_scratch.clear();
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] <= 0) continue;
        m_scratch.insert(m_scratch.end(), {middle, edgePoint(angles[i]), edgePoint(angles[i + 1])});
    }
    DrawTriangles(m_scratch, texture);
}

bool Renderer::DrawText(std::string_view utf8, const TextStyle& style, const PixelRect& box, Color color) {
    if (!m_text->Ready()) return false;
    if (utf8.empty() || color.a <= 0) return true;
    const TextCache::Layout layout = m_text->Arrange(utf8, style, {box.x, box.y}, {box.w, box.h});
    if (layout.atlas == nullptr) return false;
    m_scratch.clear();
    for (const TextCache::Quad& q : layout.quads)
        AppendRect(m_scratch, q.topLeft, q.size, q.uvMin, q.uvMax, color);
    DrawTriangles(m_scratch, layout.atlas);
    return true;
}

void Renderer::Flush() {
    SDL_RenderFlush(m_renderer);
}

void Renderer::Present() {
    SDL_RenderPresent(m_renderer);
    m_text->EndFrame();
}

bool Renderer::SavePng(const std::string& path, std::string& error) {
    const Vector2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
    // Written beside the target and renamed over it, so a failed write never leaves half a picture.
    const std::string temporary = path + ".part";
    if (ok && IMG_SavePNG(surface, temporary.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path + ": " + IMG_GetError();
    }
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (ok && ec) {
        ok = false;
        error = "cannot write " + path + ": " + ec.message();
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace Quillfen::Platform
