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

namespace {

// The outline of a rounded rectangle, clockwise from the top-left corner's top end.
void RoundedOutline(const PixelRect& r, float radius, std::vector<Vector2>& out) {
    out.clear();
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    const int steps = radius <= 0 ? 0 : std::clamp(static_cast<int>(radius / 2), 3, 12);
    const Vector2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                                {r.x + r.w - radius, r.y + r.h - radius},
                                {r.x + radius, r.y + r.h - radius},
                                {r.x + radius, r.y + radius}};
    constexpr float kQuarter = 1.5707964f;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kQuarter + corner * kQuarter;  // top, right, bottom, left arcs
        for (int i = 0; i <= steps; ++i) {
            const float a = start + kQuarter * (steps == 0 ? 0 : static_cast<float>(i) / steps);
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void Renderer::DrawRoundedRect(const PixelRect& rect, float radius, Color top, Color bottom, float fillAmount) {
    if ((top.a <= 0 && bottom.a <= 0) || rect.w <= 0 || rect.h <= 0) return;
    static thread_local std::vector<Vector2> outline;
    RoundedOutline(rect, radius, outline);
    const float cut = rect.x + rect.w * std::clamp(fillAmount, 0.0f, 1.0f);
    if (cut <= rect.x) return;
    m_scratch.clear();
    const Vector2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    auto vertex = [&](Vector2 p) {
        if (fillAmount < 1) p.x = std::min(p.x, cut);
        return Vertex{p, Mix(top, bottom, (p.y - rect.y) / rect.h), {}};
    };
    Vector2 c = centre;
    if (fillAmount < 1) c.x = std::min(c.x, (rect.x + cut) / 2);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        m_scratch.push_back(vertex(c));
        m_scratch.push_back(vertex(outline[i]));
        m_scratch.push_back(vertex(outline[(i + 1) % outline.size()]));
    }
    DrawTriangles(m_scratch);
}

void Renderer::DrawShadow(const PixelRect& rect, float radius, Color color, float softness) {
    if (color.a <= 0) return;
    constexpr int kLayers = 6;
    for (int i = kLayers; i >= 1; --i) {
        const float grow = softness * static_cast<float>(i) / kLayers;
        const PixelRect r{rect.x - grow, rect.y - grow, rect.w + 2 * grow, rect.h + 2 * grow};
        Color c = color;
        c.a = color.a / kLayers * 1.6f * (1.0f - static_cast<float>(i - 1) / kLayers);
        DrawRoundedRect(r, radius + grow, c, c);
    }
}

void Renderer::PushClip(const PixelRect& rect) {
    PixelRect r = rect;
    if (!m_clips.empty()) {
        const PixelRect& o = m_clips.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m_clips.push_back(r);
    const SDL_Rect sdl{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                       static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    SDL_RenderSetClipRect(m_renderer, &sdl);
}

void Renderer::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const PixelRect& r = m_clips.back();
    const SDL_Rect sdl{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                       static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    SDL_RenderSetClipRect(m_renderer, &sdl);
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
