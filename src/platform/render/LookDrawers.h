#pragma once

#include <functional>

#include "platform/render/DrawList.h"
#include "platform/render/CameraProjection.h"

namespace Quillfen::Platform {

class MeshRenderer;
class Node;
class ParticleEffect;
class SceneRenderer;
class SpriteRenderer;
class TextureCache;
class TrailEffect;

// How each look component of the engine is drawn, from its state and its node's transform
// (world position, lossy scale, own Euler angles).
//   MeshRenderer: meshName "Quad" is a flat square in the node's x-y plane, "Plane" a flat
//                 10 x 10 square in its x-z plane (floors, roads); any other mesh a shaded box
//                 (in its plain colour when the material name says "Unlit"). Boxes past the
//                 camera's far plane are left out.
//   SpriteRenderer: a square of one unit in the node's x-y plane with the sprite's picture (or
//                 its plain colour); a higher sortingOrder draws over sprites at the same depth.
//   ParticleEffect: while alive, by its shape: a ring of sparks that spreads and fades over each
//                 lifetime, a breathing glow, sparks rising through the node's box, or glows
//                 strung along the node's z; each spark its picture when it names one. Every
//                 spark's place is a function of the play time, so frames never flicker.
//   Backdrop:     canvases drawn by a camera are painted behind the scene.
//   TrailEffect:  a ribbon through its points that narrows and fades with their age.
class LookDrawers {
public:
    // Sprites take their pictures from whatever cache `textures` gives at drawing time.
    static void Register(SceneRenderer& scene, std::function<TextureCache*()> textures);

    static void DrawMesh(const MeshRenderer& look, const Node& node, const CameraProjection& camera,
                         DrawList& list);
    static void DrawSprite(const SpriteRenderer& look, const Node& node, const CameraProjection& camera,
                           DrawList& list, TextureCache* textures);
    static void DrawParticles(const ParticleEffect& look, const Node& node,
                              const CameraProjection& camera, DrawList& list,
                              TextureCache* textures = nullptr);
    static void DrawTrail(const TrailEffect& look, const Node& node, const CameraProjection& camera,
                          DrawList& list);

    static constexpr int kSparks = 12;
};

}  // namespace Quillfen::Platform
