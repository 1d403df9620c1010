#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class MeshRenderer;
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class Box;
class ChangeThemeController;
class GunBarrelController;
class ThemeEffects;

// The level's looks from its state, every frame after the level moved: the level's theme (loaded
// as the look is created, while the scene is set up), lane marks that move with the road, the box
// colours of the theme, glass props, gates, held notes stretched along their volume, pickups, the
// gun in its colour and a spark at each hit. The built-in theme adds the level's own road and
// pillars. It only reads the game's state and sets looks; nothing here changes play.
class LevelLook : public Platform::Component {
public:
    struct Parts {
        Platform::Node* road = nullptr;    // moves toward the player
        Platform::Node* player = nullptr;  // where the gun is
        Platform::Node* gunBarrel = nullptr;
        GunBarrelController* gun = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }

    // The gun's body and barrel at rest, around the player: unit cubes placed and scaled so.
    struct LookBox {
        Platform::Vector3 centre, size;
    };
    static constexpr LookBox GunBody{{0, -0.2f, -0.5f}, {0.9f, 0.35f, 0.7f}};
    static constexpr LookBox GunBarrel{{0, 0.05f, 0.1f}, {0.28f, 0.28f, 0.9f}};
    static constexpr float RoadLength = 140;
    static constexpr float RoadBehind = 4;
    static constexpr float SceneryStep = 6;

    int HitSparks() const { return m_hitSparks; }
    ThemeEffects* Theme() const { return m_theme; }
    // Boxes, props, gates, coins and keys shown on the road last frame.
    int RoadObjects() const { return m_roadObjects; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Platform::MeshRenderer* AddFlat(const char* name, float x, float width, float y);
    void BuildScenery();
    void StartGun();
    void MoveScenery();
    Platform::Node* LookChild(Platform::Node& parent, const char* name, Platform::Color color);
    // The edges and glint a glass prop wears, made once per pooled box.
    Platform::Node* GlassFrame(Platform::Node& box);
    void ColourNode(Platform::Node& node);
    void ColourBox(Box& box, Platform::MeshRenderer& mesh);
    void ShowHit();

    Platform::Color BoxColor(std::int32_t index) const;

    Parts m_parts;
    ChangeThemeController* m_controller = nullptr;
    ThemeEffects* m_theme = nullptr;
    bool m_builtIn = true;
    Platform::MeshRenderer* m_roadMesh = nullptr;
    Platform::MeshRenderer* m_gunMesh = nullptr;
    Platform::MeshRenderer* m_barrelMesh = nullptr;
    float m_barrelRestScale = 0;
    std::vector<Platform::Node*> m_dashes;
    std::vector<Platform::MeshRenderer*> m_edges;
    std::vector<Platform::Node*> m_pillars;
    std::vector<Platform::ParticleEffect*> m_sparks;
    std::size_t m_nextSpark = 0;
    std::int32_t m_lastScore = 0;
    int m_hitSparks = 0;
    int m_roadObjects = 0;
};

}  // namespace Quillfen::Corvala
