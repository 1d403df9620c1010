#include "scenes/LevelLook.h"

#include <algorithm>
#include <cmath>

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "level/Box.h"
#include "level/MainGameController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Scene.h"
#include "scenes/LevelPalette.h"
#include "scenes/ThemeSceneBuilder.h"
#include "scoring/GunBarrelController.h"
#include "themes/ChangeThemeController.h"
#include "themes/ThemeEffects.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Platform::Color;
using Platform::MeshRenderer;
using Platform::Node;
using Platform::Vector3;

namespace {

constexpr int SparkCount = 6;
// How far back the barrel goes per unit of its pulse's swell.
constexpr float RecoilPerPulse = 0.8f;
constexpr float DashLength = 2.0f;
constexpr float PillarDistance = 1.6f;  // beyond the road's edge

MeshRenderer* AddMesh(Node& node, const char* mesh, Color color, const char* material = "") {
    auto* renderer = node.AddComponent<MeshRenderer>();
    renderer->meshName = mesh;
    renderer->materialName = material;
    renderer->color = color;
    return renderer;
}

// Where a repeating piece of scenery is, given how far the road has moved: it keeps its place
// on the road and comes round again at the far end.
float Wrapped(float base, float roadZ, float range) {
    float z = std::fmod(base + roadZ, range);
    if (z < 0) z += range;
    return z - LevelLook::RoadBehind;
}

}  // namespace

MeshRenderer* LevelLook::AddFlat(const char* name, float x, float width, float y) {
    Node* node = GetNode().GetScene()->CreateNode(name, &GetNode());
    node->SetPosition({x, y, RoadLength / 2 - RoadBehind});
    node->SetLocalScale({width / 10, 1, RoadLength / 10});
    return AddMesh(*node, "Plane", LevelPalette::Lane, "Unlit");
}

void LevelLook::Awake() {
    // The theme is part of the level's set-up: its templates must be in the pool before the first
    // box is placed.
    m_controller = ThemeSceneBuilder::Build(*GetNode().GetScene());
    m_theme = m_controller != nullptr ? m_controller->m_themeData : nullptr;
    m_builtIn = m_theme == nullptr || m_theme->Description.builtInScenery;
}

Color LevelLook::BoxColor(std::int32_t index) const {
    if (m_theme == nullptr || index < 0 || index >= static_cast<std::int32_t>(m_theme->Description.boxes.size()))
        return LevelPalette::BoxColor(index);
    return m_theme->Description.boxes[static_cast<std::size_t>(index)];
}

void LevelLook::Start() {
    BuildScenery();
    const float left = TovikConfig::LeftPosLimit - 0.9f;
    const float right = TovikConfig::RightPosLimit + 0.9f;
    // A theme lays its own road surface.
    if (m_builtIn) {
        m_roadMesh = AddFlat("RoadSurface", 0, right - left, -0.01f);
        m_roadMesh->color = LevelPalette::Road;
    }
    // The road's edges in short pieces: one long thin quad would blur into the fog unevenly.
    for (float z = -RoadBehind; z < RoadLength - RoadBehind; z += SceneryStep) {
        for (float x : {left, right}) {
            Node* edge = GetNode().GetScene()->CreateNode("RoadEdge", &GetNode());
            edge->SetPosition({x, 0, z + SceneryStep / 2});
            edge->SetLocalScale({0.012f, 1, SceneryStep / 10});
            m_edges.push_back(AddMesh(*edge, "Plane", LevelPalette::Edge, "Unlit"));
        }
    }
    StartGun();
}

void LevelLook::StartGun() {
    if (m_parts.gunBarrel != nullptr && m_parts.player != nullptr) {
        // A low body and a barrel pointing up the road; the barrel swells with the gun's pulses.
        m_barrelRestScale = m_parts.gunBarrel->GetLocalScale().x;
        Node* gun = GetNode().GetScene()->CreateNode("GunLook", m_parts.player);
        gun->SetLocalPosition(GunBody.centre);
        gun->SetLocalScale(GunBody.size);
        m_gunMesh = AddMesh(*gun, "Cube", LevelPalette::Neutral);
        Node* barrel = GetNode().GetScene()->CreateNode("GunBarrelLook", m_parts.player);
        barrel->SetLocalPosition(GunBarrel.centre);
        barrel->SetLocalScale(GunBarrel.size);
        m_barrelMesh = AddMesh(*barrel, "Cube", LevelPalette::Neutral);
    }
    for (int i = 0; i < SparkCount; ++i) {
        Node* node = GetNode().GetScene()->CreateNode("HitSpark", &GetNode());
        auto* spark = node->AddComponent<Platform::ParticleEffect>();
        spark->duration = 0.1f;
        spark->startLifetime = 0.35f;
        // A theme's sparks glow; the built-in look keeps plain ones.
        if (m_theme != nullptr && !m_builtIn) {
            spark->spriteName = m_theme->Picture(m_theme->Description.glow);
            spark->startSize = 0.4f;
        }
        m_sparks.push_back(spark);
    }
    m_lastScore = MainGameController::Score;
}

void LevelLook::BuildScenery() {
    // Lane marks between the three lanes and pillars on both sides, every SceneryStep units.
    const float lane = (TovikConfig::RightPosLimit - TovikConfig::LeftPosLimit) / 3;
    const int steps = static_cast<int>(RoadLength / SceneryStep);
    for (int i = 0; i < steps; ++i) {
        for (float x : {TovikConfig::LeftPosLimit + lane, TovikConfig::RightPosLimit - lane}) {
            Node* dash = GetNode().GetScene()->CreateNode("LaneMark", &GetNode());
            dash->SetLocalScale({0.008f, 1, DashLength / 10});
            dash->SetPosition({x, 0, 0});
            AddMesh(*dash, "Plane", LevelPalette::Lane, "Unlit");
            m_dashes.push_back(dash);
        }
        const float side = TovikConfig::RightPosLimit + 0.9f + PillarDistance;
        // A theme brings its own scenery beside the road.
        if (!m_builtIn) continue;
        for (float x : {-side, side}) {
            Node* pillar = GetNode().GetScene()->CreateNode("Pillar", &GetNode());
            const float height = 1.5f + static_cast<float>((i * 7) % 5) * 0.6f;
            pillar->SetLocalScale({0.6f, height, 0.6f});
            pillar->SetPosition({x, height / 2, 0});
            AddMesh(*pillar, "Cube", LevelPalette::Pillar);
            m_pillars.push_back(pillar);
        }
    }
}

void LevelLook::MoveScenery() {
    const float roadZ = m_parts.road != nullptr ? m_parts.road->GetPosition().z : 0;
    const bool fever = VfxLightRoadManager::ComboState == VfxLightRoadManager::FerVerTimeStatus::Enable;
    const int steps = static_cast<int>(RoadLength / SceneryStep);
    const float range = static_cast<float>(steps) * SceneryStep;
    for (std::size_t i = 0; i < m_dashes.size(); ++i) {
        Vector3 p = m_dashes[i]->GetPosition();
        p.z = Wrapped(static_cast<float>(i / 2) * SceneryStep, roadZ, range);
        m_dashes[i]->SetPosition(p);
    }
    for (std::size_t i = 0; i < m_pillars.size(); ++i) {
        Vector3 p = m_pillars[i]->GetPosition();
        p.z = Wrapped(static_cast<float>(i / 2) * SceneryStep + SceneryStep / 2, roadZ, range);
        m_pillars[i]->SetPosition(p);
        m_pillars[i]->GetComponent<MeshRenderer>()->color =
            fever ? LevelPalette::FeverPillar : LevelPalette::Pillar;
    }
    if (m_roadMesh != nullptr) m_roadMesh->color = fever ? LevelPalette::FeverRoad : LevelPalette::Road;
    if (m_theme != nullptr && !m_dashes.empty()) {
        const auto& variants = m_theme->Description.variants;
        const auto v = static_cast<std::size_t>(m_theme->m_indexChangeTheme);
        const Color lane = v < variants.size() ? variants[v].lane : LevelPalette::Lane;
        const Color edge = v < variants.size() ? variants[v].edge : LevelPalette::Edge;
        for (Node* dash : m_dashes) dash->GetComponent<MeshRenderer>()->color = lane;
        for (MeshRenderer* mesh : m_edges) mesh->color = edge;
    }
}

Node* LevelLook::LookChild(Node& parent, const char* name, Color color) {
    Node* child = parent.FindChild(name);
    if (child == nullptr) {
        child = GetNode().GetScene()->CreateNode(name, &parent);
        AddMesh(*child, "Cube", color);
    }
    return child;
}

Node* LevelLook::GlassFrame(Node& box) {
    Platform::Scene& scene = *GetNode().GetScene();
    Node* frame = scene.CreateNode("GlassFrame", &box);
    const Color rim = m_theme != nullptr ? m_theme->Description.glassRim : LevelPalette::GlassRim;
    const auto edge = [&](Vector3 at, Vector3 size) {
        Node* piece = scene.CreateNode("GlassEdge", frame);
        piece->SetLocalPosition(at);
        piece->SetLocalScale(size);
        AddMesh(*piece, "Cube", rim, "Glass_Unlit");
    };
    constexpr float t = 0.06f;  // edge thickness, in box sizes
    // The face towards the player framed on three sides and the top's sides running back (the
    // camera sees the box from behind the player and above). Every piece is a box: one flat
    // polygon a face, where a flat picture would be cut in strips for the haze; few pieces, since
    // every polygon costs the software renderer.
    for (float x : {-0.5f, 0.5f}) edge({x, 0, -0.5f}, {t, 1 + t, t});
    edge({0, 0.5f, -0.5f}, {1 + t, t, t});
    for (float x : {-0.5f, 0.5f}) edge({x, 0.5f, 0}, {t, t, 1 + t});
    // A slanted streak of light across the face towards the player.
    Node* glint = scene.CreateNode("GlassGlint", frame);
    glint->SetLocalPosition({-0.05f, 0.05f, -0.52f});
    glint->SetLocalEulerAngles({0, 0, 40});
    glint->SetLocalScale({0.16f, 0.8f, 0.01f});
    AddMesh(*glint, "Cube", Color{1, 1, 1, 0.45f}, "Unlit");
    return frame;
}

void LevelLook::ColourBox(Box& box, MeshRenderer& mesh) {
    const int layer = box.GetNode().GetLayer();
    const Color own = BoxColor(box.ThisNoteColorType);
    const bool gate = layer == GameLayerConfig::Layer_Switch_Box && box.Collider() != nullptr &&
                      box.Collider()->size.x > 1.5f;
    mesh.SetEnabled(box.IsDisplayed() && !gate);
    const bool glass = layer == GameLayerConfig::Layer_Prop;
    mesh.color = glass ? (m_theme != nullptr ? m_theme->Description.glass : LevelPalette::Glass) : own;
    mesh.materialName = glass ? "Glass" : "Box";
    // Glass is a clear pane with bright edges and a glint, so it never reads as a grey box.
    Node* frame = box.GetNode().FindChild("GlassFrame");
    if (glass && frame == nullptr) frame = GlassFrame(box.GetNode());
    if (frame != nullptr) frame->SetActive(glass && box.IsDisplayed());
    if (gate) {
        // A gate is a band across the whole road in the colour it switches to.
        Node* band = LookChild(box.GetNode(), "GateBand", own);
        band->SetActive(box.IsDisplayed());
        band->SetLocalScale({box.Collider()->size.x, 1.4f, 0.2f});
        band->SetLocalPosition({0, 0.2f, 0});
        Color c = own;
        c.a = 0.55f;
        band->GetComponent<MeshRenderer>()->color = c;
    }
    // A held note's body lies along its volume, behind the head, in the note's colour.
    const bool held = box.IsHeldNote() && box.Collider() != nullptr && box.IsDisplayed();
    Node* body = box.GetNode().FindChild("HeldBody");
    if (!held) {
        if (body != nullptr) body->SetActive(false);
        return;
    }
    body = LookChild(box.GetNode(), "HeldBody", own);
    body->SetActive(true);
    const float length = std::max(0.0f, box.Collider()->size.z - 1);
    body->SetLocalScale({0.45f, 0.25f, length});
    body->SetLocalPosition({0, -0.35f, 0.5f + length / 2});
    Color c = own;
    c.a = 0.8f;
    body->GetComponent<MeshRenderer>()->color = c;
}

void LevelLook::ColourNode(Node& node) {
    if (!node.ActiveInHierarchy()) return;
    if (auto* box = node.GetComponent<Box>()) {
        if (auto* mesh = node.GetComponent<MeshRenderer>()) ColourBox(*box, *mesh);
        if (box->IsDisplayed()) ++m_roadObjects;
    } else if (auto* effect = node.GetComponent<Platform::ParticleEffect>();
               effect != nullptr && node.GetName() == "fx") {
        // The pool's coin effects: the shot at a coin and its trail.
        effect->startColor = m_theme != nullptr ? m_theme->Description.coin : LevelPalette::Coin;
    } else if (auto* mesh = node.GetComponent<MeshRenderer>()) {
        const bool coin = node.GetName() == TovikConfig::CoinName,
                   key = node.GetName() == TovikConfig::KeyName;
        if (coin) mesh->color = m_theme != nullptr ? m_theme->Description.coin : LevelPalette::Coin;
        if (key) mesh->color = m_theme != nullptr ? m_theme->Description.key : LevelPalette::Key;
        if (coin || key) ++m_roadObjects;
    }
    for (Node* child : node.GetChildren()) ColourNode(*child);
}

void LevelLook::ShowHit() {
    if (m_sparks.empty() || m_parts.player == nullptr) return;
    Platform::ParticleEffect* spark = m_sparks[m_nextSpark];
    m_nextSpark = (m_nextSpark + 1) % m_sparks.size();
    spark->GetNode().SetPosition(m_parts.player->GetPosition() + Vector3{0, 0.3f, 0.8f});
    spark->startColor =
        m_parts.gun != nullptr ? BoxColor(m_parts.gun->m_currentColor) : Color::White();
    spark->Restart();
    ++m_hitSparks;
}

void LevelLook::LateUpdate() {
    MoveScenery();
    m_roadObjects = 0;
    for (Node* root : GetNode().GetScene()->RootNodes()) {
        // The theme's own scenery wears its colours already.
        if (root != &GetNode() && (m_controller == nullptr || root != &m_controller->GetNode())) ColourNode(*root);
    }
    if (m_gunMesh != nullptr && m_parts.gun != nullptr) {
        const Color own = BoxColor(m_parts.gun->m_currentColor);
        m_gunMesh->color = Color::Lerp(own, Color::Black(), 0.35f);
        m_barrelMesh->color = own;
        const float pulse =
            m_barrelRestScale > 0 ? m_parts.gunBarrel->GetLocalScale().x / m_barrelRestScale : 1;
        m_barrelMesh->GetNode().SetLocalScale(
            {GunBarrel.size.x * pulse, GunBarrel.size.y * pulse, GunBarrel.size.z});
        // Each shot's pulse also kicks the barrel back toward the player: the recoil.
        m_barrelMesh->GetNode().SetLocalPosition(
            {GunBarrel.centre.x, GunBarrel.centre.y, GunBarrel.centre.z - RecoilPerPulse * std::max(0.0f, pulse - 1)});
    }
    if (MainGameController::Score > m_lastScore) ShowHit();
    m_lastScore = MainGameController::Score;
}

}  // namespace Quillfen::Corvala
