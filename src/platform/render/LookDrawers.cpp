/*
 * Turns the look components of scene nodes into quads, cubes, billboards and triangles in a
 * DrawList. Register binds one drawer to each of four component types, and the scene then hands
 * that drawer the component, its node, the camera and the list. The drawers keep no state: what
 * they add follows from the component, the transform and the camera. Pictures are looked up by
 * name at drawing time, and without a cache the shapes go in with a null texture.
 */
#include "platform/render/LookDrawers.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TrailEffect.h"
#include "platform/render/EulerRotation.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiRenderer.h"

namespace Quillfen::Platform {
namespace {

// A flat rectangle around a centre, spanned by two half-edge vectors.
std::array<Vector3, 4> Flat(Vector3 center, Vector3 halfU, Vector3 halfV) {
    // With U to the right and V up, the corners run top left, top right, bottom right, bottom
    // left.
    return {center - halfU + halfV, center + halfU + halfV, center + halfU - halfV, center - halfU - halfV};
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// The lambdas copy `textures` and call it at drawing time, so the cache may appear or be replaced
// after registration. An empty function or a null cache is allowed: sprites and particles then go
// in without a texture and the backdrop is skipped.
void LookDrawers::Register(SceneRenderer& scene, std::function<TextureCache*()> textures) {
    scene.RegisterLook<MeshRenderer>(&LookDrawers::DrawMesh);
    scene.RegisterLook<SpriteRenderer>(
        [textures](const SpriteRenderer& look, const Node& node,
                                         const CameraProjection& camera, DrawList& list) {
            DrawSprite(look, node, camera, list, textures ? textures() : nullptr);
        });
    scene.RegisterLook<ParticleEffect>(
        [textures](const ParticleEffect& look, const Node& node, const CameraProjection& camera,
                   DrawList& list) { DrawParticles(look, node, camera, list, textures ? textures() : nullptr); });
    scene.RegisterLook<TrailEffect>(&LookDrawers::DrawTrail);
    scene.SetBackdrop([textures](Renderer& renderer) {
        if (TextureCache* cache = textures ? textures() : nullptr) UiRenderer(*cache).DrawBackdrops(renderer);
    });
}

void LookDrawers::DrawMesh(const MeshRenderer& look, const Node& node, const CameraProjection& camera,
                           DrawList& list) {
    const Vector3 center = node.GetPosition();
    const Vector3 scale = node.GetLossyScale();
    const EulerRotation rotation(node.GetLocalEulerAngles());
    if (look.meshName == "Quad") {
        // Flat takes half-edges, so a scale of 3 by 2 passes 1.5 and 1 and gives a quad 3 by 2
        // units large.
        list.AddWorldQuad(camera,
                          Flat(center, rotation.Right() * (scale.x / 2), rotation.Up() * (scale.y / 2)),
                          look.color, nullptr);
    } else if (look.meshName == "Plane") {
        list.AddWorldQuad(camera,
                          Flat(center, rotation.Right() * (scale.x * 5), rotation.Forward() * (scale.z * 5)),
                          look.color, nullptr);
    } else {
        const bool lit = look.materialName.find("Unlit") == std::string::npos;
        list.AddCube(camera, {center, scale, node.GetLocalEulerAngles(), lit}, look.color);
    }
}

void LookDrawers::DrawSprite(const SpriteRenderer& look, const Node& node,
                             const CameraProjection& camera, DrawList& list, TextureCache* textures) {
    const Vector3 scale = node.GetLossyScale();
    const EulerRotation rotation(node.GetLocalEulerAngles());
    // Sorting order breaks ties between sprites at one depth without reordering distinct depths.
    const Vector3 center = node.GetPosition() - camera.GetSettings().position;
    const float bias = 1e-4f * static_cast<float>(look.sortingOrder);
    // Moves the centre along its line to the camera, so it keeps its spot on the screen while its
    // depth changes slightly. With sortingOrder 3 the bias is 0.0003 and the sprite lies at 0.9997
    // of its distance, in front of one of order 0.
    const Vector3 nudged = camera.GetSettings().position + center * (1 - bias);
    SDL_Texture* texture = textures != nullptr ? textures->Get(look.spriteName) : nullptr;
    if (texture != nullptr && (look.textureTiling != Vector2::One() || look.textureOffset != Vector2::Zero())) {
        list.AddTiledWorldQuad(camera,
                               Flat(nudged, rotation.Right() * (scale.x / 2), rotation.Up() * (scale.y / 2)),
                               look.color, texture, look.textureTiling, look.textureOffset);
        return;
    }
    // Swapping the two u coordinates mirrors the picture while the quad's corners keep their
    // order.
    list.AddWorldQuad(camera, Flat(nudged, rotation.Right() * (scale.x / 2), rotation.Up() * (scale.y / 2)),
                      look.color, texture, look.flipX ? 1.0f : 0.0f, look.flipX ? 0.0f : 1.0f);
}

void LookDrawers::DrawParticles(const ParticleEffect& look, const Node& node,
                                const CameraProjection& camera, DrawList& list, TextureCache* textures) {
    if (!look.IsAlive()) return;
    SDL_Texture* texture = textures != nullptr ? textures->Get(look.spriteName) : nullptr;
    // The lower limits here and below keep later divisions by the lifetime and by the spark count
    // away from zero.
    const float lifetime = std::max(look.startLifetime, 0.01f);
    const float time = look.PlayTime();
    // The phase within the current lifetime: 2.5 seconds into lifetimes of 2 seconds gives 0.25,
    // and it starts again at 0 with the next one.
    const float t = std::clamp(std::fmod(time, lifetime) / lifetime, 0.0f, 1.0f);
    const Vector3 center = node.GetPosition();
    const Vector3 lossy = node.GetLossyScale();
    const float scale = std::max(lossy.x, 0.01f);
    const int count = std::max(look.sparkCount, 1);
    // Fixed, well-spread fractions per spark (golden-ratio steps), so no spark needs a random draw.
    auto spread = [](int i, float step) { return std::fmod(static_cast<float>(i) * step, 1.0f); };
    switch (look.shape) {
        case ParticleEffect::Shape::Glow: {
            const Color color = Times(look.startColor, look.colorOverLifetime.Evaluate(t));
            // Swings between 0.6 and 1.0 once per lifetime. It dims the glow fully but resizes it
            // barely, between 0.96 and 1.0 of its size.
            const float breath = 0.8f + 0.2f * std::sin(6.2831853f * time / lifetime);
            list.AddBillboard(camera, center, look.startSize * scale * (0.9f + 0.1f * breath),
                              {color.r, color.g, color.b, color.a * breath}, texture);
            return;
        }
        case ParticleEffect::Shape::Rise: {
            for (int i = 0; i < count; ++i) {
                // Sparks start at different heights and wrap from top to bottom. Spark 1 starts at
                // 0.618 and half a lifetime later is at 0.118, while its x and z stay fixed.
                const float p = std::fmod(spread(i, 0.618034f) + time / lifetime, 1.0f);
                const Vector3 at{center.x + (spread(i, 0.381966f) - 0.5f) * lossy.x,
                                 center.y + p * lossy.y,
                                 center.z + (spread(i, 0.7548777f) - 0.5f) * lossy.z};
                const Color c = Times(look.startColor, look.colorOverLifetime.Evaluate(p));
                // Zero at both ends of the rise, which hides the jump from the top back to the
                // bottom.
                const float fade = std::sin(3.1415927f * p);
                list.AddBillboard(camera, at, look.startSize * (1 - 0.5f * p), {c.r, c.g, c.b, c.a * fade},
                                  texture);
            }
            return;
        }
        case ParticleEffect::Shape::Line: {
            const float length = lossy.z;
            for (int i = 0; i < count; ++i) {
                // Five sparks sit at 0, 0.25, 0.5, 0.75 and 1 of the length. A lone spark sits in
                // the middle, where the division would be zero by zero.
                const float along = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
                const Vector3 at{center.x, center.y, center.z + (along - 0.5f) * length};
                const Color c = Times(look.startColor, look.colorOverLifetime.Evaluate(along));
                // Brightness runs between 0.5 and 1.0 in two waves along the line, which travel
                // towards the last spark as time passes.
                const float shimmer = 0.75f + 0.25f * std::sin(6.2831853f * (time / lifetime - along * 2));
                list.AddBillboard(camera, at, look.startSize * scale, {c.r, c.g, c.b, c.a * shimmer}, texture);
            }
            return;
        }
        // A ring leaves the switch and is drawn by the code after it; the other shapes have
        // returned by then.
        case ParticleEffect::Shape::Ring:
            break;
    }
    const Color color = Times(look.startColor, look.colorOverLifetime.Evaluate(t));
    // Halfway through a lifetime the ring has 0.6 of its full radius, its sparks 0.7 of their
    // starting size, and their alpha is halved.
    const float radius = (0.2f + 0.8f * t) * scale;
    const float size = (look.startSize - 0.6f * look.startSize * t) * scale;
    const Color faded{color.r, color.g, color.b, color.a * (1 - t)};
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const Vector3 offset{std::cos(a) * radius, std::sin(a) * radius, 0};
        list.AddBillboard(camera, center + offset, size, faded, texture);
    }
}

void LookDrawers::DrawTrail(const TrailEffect& look, const Node& /*node*/,
                            const CameraProjection& camera, DrawList& list) {
    const std::size_t n = look.PointCount();
    if (n < 2) return;
    const float life = std::max(look.time, 0.01f);
    std::vector<Vector2> left, right;
    std::vector<Color> colors;
    for (std::size_t i = 0; i < n; ++i) {
        const TrailEffect::Point& p = look.GetPoint(i);
        const Vector3 view = camera.ToView(p.position);
        // A point behind the camera has no usable place in the window, so the ribbon ends before
        // the first one, even if later points are in front again.
        if (!camera.InFront(view)) break;
        const float t = std::clamp(p.age / life, 0.0f, 1.0f);
        // The ribbon's width in pixels at this depth, across the direction it runs on screen.
        const Vector2 at = camera.ViewToWindow(view);
        const float halfWidth = look.width * (1 - t) / 2;
        const Vector2 up = camera.ViewToWindow(view + Vector3{0, halfWidth, 0});
        const float pixels = Vector2::Distance(at, up);
        const TrailEffect::Point& q = look.GetPoint(i + 1 < n ? i + 1 : i - 1);
        Vector2 along = camera.ViewToWindow(camera.ToView(q.position)) - at;
        // The last point has no successor and looks back at the one before it. Turning that
        // direction round keeps left and right on their sides; otherwise the last segment would
        // cross itself.
        if (i + 1 >= n) along = -along;
        const float length = along.Magnitude();
        const Vector2 across =
            length > 0 ? Vector2{-along.y / length, along.x / length} * pixels : Vector2{0, pixels};
        left.push_back(at + across);
        right.push_back(at - across);
        const Color c = look.color.Evaluate(t);
        colors.push_back({c.r, c.g, c.b, c.a * (1 - t)});
    }
    if (left.size() < 2) return;
    // The ribbon goes in as one item under the depth of its first point. That point is known to be
    // in front of the camera, since the loop stored at least two.
    list.Begin(camera.ToView(look.GetPoint(0).position).z);
    for (std::size_t i = 0; i + 1 < left.size(); ++i) {
        const Vertex a{left[i], colors[i], {}}, b{right[i], colors[i], {}};
        const Vertex c{right[i + 1], colors[i + 1], {}}, d{left[i + 1], colors[i + 1], {}};
        list.AddTriangle(a, b, c);
        list.AddTriangle(a, c, d);
    }
}

}  // namespace Quillfen::Platform
