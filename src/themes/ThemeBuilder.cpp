/*
 * Builds a theme's scene from its description: a root node carrying ThemeEffects, with the nodes
 * of the listed displays below it. Maker does the work; its methods create nodes, fill in
 * component fields and hand ThemeDisplay components to the theme through Add. The road's width is
 * settled before any display is made, because the floor, border and light positions depend on it.
 * The counts kept in the theme are taken at the end, once its lists are full. The theme, the
 * border manager and the fever effects go back to the caller in the output.
 */
#include "themes/ThemeBuilder.h"

#include <algorithm>
#include <cmath>

#include "chart/GameLayerConfig.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "themes/BarProcessor.h"
#include "themes/BorderRoadManager.h"
#include "themes/ChangeBackGroundManager.h"
#include "themes/ChangeBorderOnHitManager.h"
#include "themes/ChangeOffsetGridImage.h"
#include "themes/ChangeTreeColorGroup.h"
#include "themes/ColorBoundary.h"
#include "themes/EffectIntroTheme.h"
#include "themes/FadeColorInObject.h"
#include "themes/MusicSpectrumVisualizer.h"
#include "themes/PooledEffect.h"
#include "themes/RoadGroupManager.h"
#include "themes/RockGroupManager.h"
#include "themes/RockMovement.h"
#include "themes/SetCameraToCanvas.h"
#include "themes/SpectrumLampColors.h"
#include "themes/ThemeEffects.h"
#include "themes/ThemeFog.h"
#include "themes/TreeGroupManager.h"
#include "themes/TreeMovement.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Platform::Color;
using Platform::Gradient;
using Platform::Node;
using Platform::ParticleEffect;
using Platform::SpriteRenderer;
using Platform::Vector3;
using Kind = ThemeDescription::Display::Kind;
using Display = ThemeDescription::Display;

namespace {

// Sprites stand upright facing the camera; these lie flat on the ground.
constexpr Vector3 Flat{90, 0, 0};
// Distance from the road's middle used for hit lights and rocks when the display gives no x. A
// road 9 wide ends at 4.5, so this is 1.5 beyond its edge.
constexpr float SideOfRoad = 6.0f;

// Multiplies the alpha rather than replacing it: a colour at 0.5 faded by 0.9 ends at 0.45.
Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Scales red, green and blue but leaves the alpha, so a tint stays as opaque as it was.
Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A fixed, well-spread fraction for the i-th of a set (so scenery is the same every run).
float Spread(int i, float step) {
    // A step of 0.618034 gives 0, 0.618, 0.236 and 0.854 for the first four items, so neighbours
    // differ clearly.
    return std::fmod(static_cast<float>(i) * step, 1.0f);
}

// A rect keeps the local place it was given while its parent changes size (the window settles on
// its size after the level is built). Hung from the parent's centre, with the pivot where the
// parent's centre falls inside it, a rect's place is a share of the parent's current size alone.
void Pin(Platform::RectTransform& rect, Platform::Vector2 lo, Platform::Vector2 hi) {
    // lo and hi are corners as shares of the parent, and they must differ on both axes because the
    // pivot divides by their distance. The pivot may lie outside the rect: one from 0.6 to 0.7
    // across gets (0.5 - 0.6) / 0.1 = -1, which is the parent's centre seen from that rect.
    rect.SetAnchors(lo, hi);
    rect.SetSizeDelta({0, 0});
    rect.SetPivot({(0.5f - lo.x) / (hi.x - lo.x), (0.5f - lo.y) / (hi.y - lo.y)});
    rect.SetAnchoredPosition({0, 0});
}

// State for a single build. It keeps references to the input, the output and the description, so
// it must not outlive them. root and theme stay null until Build sets them, and the display
// methods use both without checking.
class Maker {
public:
    // Dereferences the description at once, so the caller has to rule out null beforehand, as
    // ThemeBuilder::Build does.
    Maker(const ThemeBuilder::Input& input, ThemeBuilder::Output& output)
        : in(input), out(output), d(*input.description) {}

    void Build();

private:
    Node* NewNode(const char* name, Node* parent) { return parent->GetScene()->CreateNode(name, parent); }
    // Without a package path the name is used as it is, and an empty name stays empty instead of
    // becoming a bare folder path. With the path "pack", "sky" becomes "pack/sky".
    std::string Picture(const std::string& name) const {
        return in.packagePath.empty() || name.empty() ? name : in.packagePath + "/" + name;
    }
    // Several builders call front() on the variants or on lists filled once per variant, so the
    // description must hold at least one.
    std::size_t Variants() const { return d.variants.size(); }

    SpriteRenderer* AddSprite(Node& node, const std::string& picture, Color color, int order = 0) {
        auto* sprite = node.AddComponent<SpriteRenderer>();
        sprite->spriteName = Picture(picture);
        sprite->color = color;
        sprite->sortingOrder = order;
        return sprite;
    }
    // Background passes a null sprite, which leaves the image as the picture to fade.
    FadeColorInObject* AddFader(Node& node, SpriteRenderer* sprite, Platform::Image* image = nullptr) {
        auto* fader = node.AddComponent<FadeColorInObject>();
        fader->m_fadeGround = sprite;
        fader->m_fadeImg = image;
        return fader;
    }
    ParticleEffect* AddEffect(Node& node, ParticleEffect::Shape shape, Color color, float size, int sparks,
                              float lifetime, bool looping) {
        auto* effect = node.AddComponent<ParticleEffect>();
        effect->shape = shape;
        effect->spriteName = Picture(d.glow);
        effect->startColor = color;
        effect->startSize = size;
        effect->sparkCount = sparks;
        effect->startLifetime = lifetime;
        effect->looping = looping;
        // A looping effect gets a cycle as long as one spark lives; a one-shot effect gets 0.05 s
        // however long its sparks last.
        effect->duration = looping ? lifetime : 0.05f;
        return effect;
    }
    // Calls append, so the order in which the displays are built is also their order in
    // EffectLight.
    void Add(ThemeDisplay* display) { theme->EffectLight.push_back(display); }

    // The canvas painted behind the scene (made by the first display that needs it).
    Node* Backdrop();
    void Fog();
    void Background(const Display& display);
    void Road(const Display& display);
    void Ground(const Display& display);
    void Trees(const Display& display);
    void TreeFlash(const Display& display);
    void Rocks(const Display& display);
    void Border();
    void RoadLights();
    void Fever();
    void Intro(const Display& display);
    void Spectrum(const Display& display);
    void Flash();
    void StepBurst();
    void GunLoops();
    void Templates();

    const ThemeBuilder::Input& in;
    ThemeBuilder::Output& out;
    const ThemeDescription& d;
    Node* root = nullptr;
    ThemeEffects* theme = nullptr;
    // Stays at 9 unless a road display gives a positive width.
    float roadWidth = 9;
};

// Settings and fader share the root node. The colours are added in variant order, so a variant's
// index finds its own fog.
void Maker::Fog() {
    auto* settings = root->AddComponent<Platform::RenderSettings>();
    settings->fog = true;
    settings->fogStartDistance = d.fogStart;
    settings->fogEndDistance = d.fogEnd;
    auto* fog = root->AddComponent<ThemeFog>();
    fog->m_settings = settings;
    for (const auto& v : d.variants) fog->m_colors.push_back(v.fog);
    Add(fog);
}

Node* Maker::Backdrop() {
    // The theme's canvas pointer serves as the cache: the sky and the spectrum share one canvas,
    // whichever is listed first.
    if (theme->m_themeCanvas != nullptr) return &theme->m_themeCanvas->GetNode();
    Node* canvasNode = NewNode("ThemeCanvas", root);
    auto* canvas = canvasNode->AddComponent<Platform::Canvas>();
    // The canvas is added to the node before this component, so its Awake can find the canvas
    // there even if it runs before the pointer is assigned.
    canvasNode->AddComponent<SetCameraToCanvas>()->m_thisCanvas = canvas;
    theme->m_themeCanvas = canvas;
    return canvasNode;
}

void Maker::Background(const Display& /*display*/) {
    // The skies swap their order as they fade; in a holder of their own they stay behind
    // whatever the backdrop shows over them.
    Node* canvasNode = NewNode("Skies", Backdrop());
    Pin(*canvasNode->AddComponent<Platform::RectTransform>(), {0, 0}, {1, 1});
    Node* managerNode = NewNode("Background", root);
    auto* manager = managerNode->AddComponent<ChangeBackGroundManager>();
    // One sky per variant, added in variant order so that an index picks the matching picture.
    for (std::size_t i = 0; i < Variants(); ++i) {
        Node* node = NewNode("Sky", canvasNode);
        // The sky over the top of the screen; the floor and the road cover the rest.
        Pin(*node->AddComponent<Platform::RectTransform>(), {0, 1 - ThemeBuilder::SkyShare}, {1, 1});
        auto* image = node->AddComponent<Platform::Image>();
        image->spriteName = Picture(d.variants[i].sky);
        image->raycastTarget = false;
        manager->m_arrayThemes.push_back(AddFader(*node, nullptr, image));
    }
    // The first sky counts as the current one until a variant is chosen.
    manager->m_currentTheme = manager->m_arrayThemes.front();
    manager->countArrayThemes = static_cast<std::int32_t>(Variants());
    Add(manager);
}

void Maker::Road(const Display& display) {
    // Build has already looked up the road's width. Setting it again matters only when several
    // road displays have different widths, since each then uses its own.
    roadWidth = display.width > 0 ? display.width : roadWidth;
    const float tile = display.tile > 0 ? display.tile : 10;
    Node* managerNode = NewNode("RoadSurface", root);
    auto* manager = managerNode->AddComponent<RoadGroupManager>();
    for (std::size_t i = 0; i < Variants(); ++i) {
        Node* node = NewNode("Road", managerNode);
        // The position is the middle of the surface, so half the length is added to put its near
        // edge at RoadStart. The height of -0.02 lies above the floor strips at -0.06, which keeps
        // the two apart in depth.
        node->SetPosition({0, -0.02f, ThemeBuilder::RoadStart + ThemeBuilder::RoadLength / 2});
        if (d.variants[i].road.empty()) {
            // A plain surface: far cheaper to fill than a picture, and it switches at once.
            node->SetLocalScale({roadWidth / 10, 1, ThemeBuilder::RoadLength / 10});
            auto* mesh = node->AddComponent<Platform::MeshRenderer>();
            // The scale set above divides by 10 because the plane spans 10 units at scale 1: a
            // width of 9 becomes 0.9.
            mesh->meshName = "Plane";
            mesh->materialName = "Unlit";
            mesh->color = d.variants[i].asphalt;
            // The fader is filled by hand here, as AddFader takes only a sprite or an image. A
            // plain surface has no picture to move, so it also gets no scroller.
            auto* fader = node->AddComponent<FadeColorInObject>();
            fader->m_fadeMesh = mesh;
            manager->m_arrayRoads.push_back(fader);
            continue;
        }
        node->SetLocalEulerAngles(Flat);
        // Turned flat, the sprite's own y axis runs along the road, so the length goes into y
        // here, whereas the plane takes it in z.
        node->SetLocalScale({roadWidth, ThemeBuilder::RoadLength, 1});
        SpriteRenderer* sprite = AddSprite(*node, d.variants[i].road, Color::White(), 0);
        // The picture spans the road once across and repeats every `tile` units along it, so a
        // tile of 10 gives RoadLength / 10 repeats.
        sprite->textureTiling = {1, ThemeBuilder::RoadLength / tile};
        // The scroller counts in repeats, not in world units, hence the division by tile: a speed
        // of 20 with a tile of 10 moves two repeats a second, negative so that it runs toward the
        // player.
        auto* scroll = node->AddComponent<ChangeOffsetGridImage>();
        scroll->m_bgGridSprite = sprite;
        // The surface runs toward the player with the road: `speed` world units a second.
        scroll->m_speed = -display.speed / tile;
        manager->m_arrayRoads.push_back(AddFader(*node, sprite));
    }
    manager->m_currentRoad = manager->m_arrayRoads.front();
    Add(manager);
}

void Maker::Ground(const Display& display) {
    // A floor beside the road in the variant's picture, fading like the road.
    const float width = display.width > 0 ? display.width : 120;
    const float tile = display.tile > 0 ? display.tile : 8;
    // Both start at RoadStart, so the extra 20 units carry the floor past the far end of the road.
    const float length = ThemeBuilder::RoadLength + 20;
    Node* managerNode = NewNode("Ground", root);
    // The road's manager is reused: a floor is swapped and faded by the same steps as a road
    // surface.
    auto* manager = managerNode->AddComponent<RoadGroupManager>();
    // Two strips, one each side: under the road the floor would only be painted over. They fade
    // and scroll as one.
    const float strip = (width - roadWidth) / 2;
    for (std::size_t i = 0; i < Variants(); ++i) {
        Node* node = NewNode("Floor", managerNode);
        SpriteRenderer* sides[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            const float side = k == 0 ? -1.0f : 1.0f;
            Node* half = NewNode("FloorSide", node);
            // Each strip is placed by its middle. With a floor of 120 and a road of 9, a strip is
            // 55.5 wide and its middle is (9 + 55.5) / 2 = 32.25 from the centre line, so its
            // inner edge meets the road at 4.5.
            half->SetLocalPosition({side * (roadWidth + strip) / 2, -0.06f, ThemeBuilder::RoadStart + length / 2});
            half->SetLocalEulerAngles(Flat);
            half->SetLocalScale({strip, length, 1});
            sides[k] = AddSprite(*half, d.variants[i].ground, Color::White(), -10);
            // A strip of 55.5 with a tile of 8 shows 6.9375 repeats. The right strip starts 55.5 +
            // 9 = 64.5 units after the left one, which is 8.0625 repeats, so its offset is the
            // fraction 0.0625.
            sides[k]->textureTiling = {strip / tile, length / tile};
        }
        // The right strip's picture continues the left one's across the road.
        sides[1]->textureOffset = {std::fmod((strip + roadWidth) / tile, 1.0f), 0};
        auto* scroll = node->AddComponent<ChangeOffsetGridImage>();
        scroll->m_bgGridSprite = sides[0];
        scroll->m_bgGridSpriteMirror = sides[1];
        // Dividing by the floor's own tile gives floor and road the same pace in world units for
        // equal speeds, even if their pictures repeat at different lengths.
        scroll->m_speed = -display.speed / tile;
        // Fader and scroller sit on the parent node and reach both strips through pointers, so one
        // fade and one offset serve the pair.
        FadeColorInObject* fader = AddFader(*node, sides[0]);
        fader->m_fadeGroundMirror = sides[1];
        manager->m_arrayRoads.push_back(fader);
    }
    manager->m_currentRoad = manager->m_arrayRoads.front();
    Add(manager);
}

void Maker::Trees(const Display& display) {
    // At least one tree, because the count divides the span below.
    const int count = std::max(display.count, 1);
    const float height = display.height > 0 ? display.height : 8;
    const float width = display.width > 0 ? display.width : height * 0.6f;
    const float span = GameLayerConfig::FarPositionLimitTree - GameLayerConfig::BackPositionLimitTree;
    // One set of places for all rows: a new row takes over where the old one stands.
    std::vector<Vector3> places;
    for (int k = 0; k < count; ++k) {
        // The half puts each tree in the middle of its slot: four trees stand at 1/8, 3/8, 5/8 and
        // 7/8 of the span. Only the sideways place is drawn by RandomOutRange.
        const float z = GameLayerConfig::BackPositionLimitTree + span * (static_cast<float>(k) + 0.5f) / count;
        places.push_back({GameLayerConfig::RandomOutRange(), height * 0.5f - 0.3f, z});
    }
    Node* managerNode = NewNode("Trees", root);
    auto* manager = managerNode->AddComponent<TreeGroupManager>();
    for (std::size_t i = 0; i < Variants(); ++i) {
        Node* rowNode = NewNode("TreeRow", managerNode);
        auto* row = rowNode->AddComponent<ChangeTreeColorGroup>();
        for (int k = 0; k < count; ++k) {
            Node* tree = NewNode("Tree", rowNode);
            tree->SetPosition(places[static_cast<std::size_t>(k)]);
            // Sizes run from 0.8 up to just under 1.2 and depend on k alone, so tree k is the same
            // size in each row and a change of row alters only the tint.
            const float size = 0.8f + 0.4f * Spread(k, 0.618034f);
            tree->SetLocalScale({width * size, height * size, 1});
            SpriteRenderer* sprite = AddSprite(*tree, display.picture, d.variants[i].tree);
            sprite->flipX = k % 2 == 1;
            auto* move = tree->AddComponent<TreeMovement>();
            // A speed of zero or less keeps the default that TreeMovement brings along.
            move->MoveSpeed = display.speed > 0 ? display.speed : move->MoveSpeed;
            row->m_arrayTreeGroup.push_back(AddFader(*tree, sprite));
        }
        // Repeats the length of m_arrayTreeGroup, so the two must change together.
        row->m_treeGroupCount = count;
        // Rows are built switched off, the first one included, so none shows before the manager
        // selects it.
        rowNode->SetActive(false);
        manager->ArrayTreeInTheme.push_back(row);
    }
    // Sparks drifting up round the first trees (fireflies, embers, snow), carried by the row shown.
    for (int k = 0; k < std::min(count, 4); ++k) {
        Node* fx = NewNode("TreeSparks", managerNode);
        fx->SetLocalScale({0.5f, 0.6f, 0.5f});
        ParticleEffect* effect = AddEffect(*fx, ParticleEffect::Shape::Rise, Faded(d.variants.front().post, 0.9f),
                                           0.45f, 6, 3.0f, true);
        effect->playOnEnable = true;
        // Switched off only after it is set up, so that playOnEnable starts the sparks when the
        // node is activated.
        fx->SetActive(false);
        manager->ListParticleSystem.push_back(fx);
    }
    manager->MainTreeColor = manager->ArrayTreeInTheme.front();
    Add(manager);
}

void Maker::TreeFlash(const Display& display) {
    // At least two, since count / 2 is used as a divisor for the pairs.
    const int count = std::max(display.count, 2);
    const float height = display.height > 0 ? display.height : 3;
    const float width = display.width > 0 ? display.width : height * 0.5f;
    const float x = display.x > 0 ? display.x : SideOfRoad;
    const float span = GameLayerConfig::FarPositionLimitTree - GameLayerConfig::BackPositionLimitTree;
    Node* managerNode = NewNode("HitLights", root);
    auto* manager = managerNode->AddComponent<ChangeBorderOnHitManager>();
    for (std::size_t i = 0; i < Variants(); ++i) {
        Node* rowNode = NewNode("HitLightRow", managerNode);
        auto* row = rowNode->AddComponent<ChangeTreeColorGroup>();
        for (int k = 0; k < count; ++k) {
            Node* post = NewNode("HitLight", rowNode);
            // Pairs across the road, evenly down its length.
            const float z = GameLayerConfig::BackPositionLimitTree + span * static_cast<float>(k / 2) / (count / 2);
            // The integer division k / 2 gives posts 0 and 1 the same z, then 2 and 3, with even
            // ones on the left. Six posts make pairs at 0, 1/3 and 2/3 of the span; with five, the
            // last post stands alone at the far limit.
            post->SetPosition({k % 2 == 0 ? -x : x, height * 0.5f, z});
            post->SetLocalScale({width, height, 1});
            SpriteRenderer* sprite = AddSprite(*post, display.picture, d.variants[i].post, 2);
            sprite->flipX = k % 2 == 1;
            auto* move = post->AddComponent<TreeMovement>();
            move->IsOutRoad = false;
            move->MoveSpeed = display.speed > 0 ? display.speed : move->MoveSpeed;
            row->m_arrayTreeGroup.push_back(AddFader(*post, sprite));
        }
        row->m_treeGroupCount = count;
        manager->m_treeGroup.push_back(row);
    }
    Add(manager);
}

void Maker::Rocks(const Display& display) {
    const int count = std::max(display.count, 1);
    const float size = display.height > 0 ? display.height : 2.5f;
    // xMax is raised to at least xMin, so the range is never negative. When it gives no room, the
    // rocks line up at xMin.
    const float xMin = display.x > 0 ? display.x : SideOfRoad, xMax = std::max(display.xMax, xMin);
    Node* groupNode = NewNode("Rocks", root);
    auto* group = groupNode->AddComponent<RockGroupManager>();
    // The tint is taken from the first variant and set once for the whole group.
    const Color tint = Darker(d.variants.front().tree, 0.85f);
    for (int k = 0; k < count; ++k) {
        Node* rock = NewNode("Rock", groupNode);
        // Sizes range from 0.6 to just under 1.4 times the base. The side distance uses another
        // step, so that size and distance do not rise and fall together.
        const float s = size * (0.6f + 0.8f * Spread(k, 0.7548777f));
        const float x = xMin + (xMax - xMin) * Spread(k, 0.381966f);
        // The rocks are spread over FarPositionLimitTree, not over the span the trees use, because
        // RockMovement moves a passed rock ahead by exactly that distance. The spacing therefore
        // stays even after a rock comes round.
        const float z = GameLayerConfig::BackPositionLimitTree +
                        GameLayerConfig::FarPositionLimitTree * (static_cast<float>(k) + 0.3f) / count;
        rock->SetPosition({k % 2 == 0 ? -x : x, s * 0.4f - 0.1f, z});
        rock->SetLocalScale({s * 1.4f, s, 1});
        AddSprite(*rock, display.picture, tint, 1)->flipX = k % 2 == 0;
        rock->AddComponent<RockMovement>();
    }
    Add(group);
}

void Maker::Border() {
    Node* managerNode = NewNode("RoadBorder", root);
    auto* manager = managerNode->AddComponent<BorderRoadManager>();
    for (float side : {-1.0f, 1.0f}) {
        Node* fx = NewNode("BorderGlow", managerNode);
        // Just outside the edge: a road 9 wide puts the two lines at -4.55 and 4.55.
        fx->SetPosition({side * (roadWidth / 2 + 0.05f), 0.08f, 60});
        fx->SetLocalScale({1, 1, 130});
        manager->ArraysBorderRoad.push_back(
            AddEffect(*fx, ParticleEffect::Shape::Line, Color::White(), 0.9f, 40, 2.0f, true));
    }
    for (const auto& v : d.variants) {
        ColorForRoadLight colours;
        // Each border colour becomes a pair running from the colour itself to 35 percent of its
        // alpha.
        for (const Color& c : v.border) colours.m_arrayColorForLightRoad.push_back({c, Faded(c, 0.35f)});
        manager->BorderRoadColors.push_back(colours);
    }
    // The caller gets the manager as well, besides its place among the theme's displays.
    out.border = manager;
    Add(manager);
}

void Maker::RoadLights() {
    Node* managerNode = NewNode("RoadLights", root);
    auto* manager = managerNode->AddComponent<VfxLightRoadManager>();
    for (float side : {-1.0f, 1.0f}) {
        Node* fx = NewNode("FeverLight", managerNode);
        fx->SetPosition({side * (roadWidth / 2 + 1.2f), 0.2f, 50});
        fx->SetLocalScale({2.0f, 5.0f, 110});
        manager->m_lightEffectsRoad.push_back(
            AddEffect(*fx, ParticleEffect::Shape::Rise, Color::White(), 0.7f, 70, 1.6f, true));
        // The lights stay off after being built; the manager holds the effects and can reach them
        // when a fever begins.
        fx->SetActive(false);
    }
    Node* top = NewNode("FeverTop", managerNode);
    top->SetLocalPosition({0, 1.4f, 10});
    AddEffect(*top, ParticleEffect::Shape::Glow, Faded(d.variants.front().fever, 0.55f), 5, 1, 1.2f, true)
        ->playOnEnable = true;
    top->SetActive(false);
    manager->m_fxFerverTop = top;
    for (const auto& v : d.variants) {
        ColorForRoadLight colours;
        // Unlike the border's pairs, these fade out completely.
        for (const Color& c : v.lights) colours.m_arrayColorForLightRoad.push_back({c, Faded(c, 0.0f)});
        manager->ArrayColorForLightRoad.push_back(colours);
        // Two gradients per variant for the trail: one holds the fever colour throughout, the
        // other fades it to nothing.
        manager->ArrayColorForLightTrail.push_back({{v.fever, v.fever}, {v.fever, Faded(v.fever, 0)}});
    }
    Add(manager);
}

void Maker::Fever() {
    // This display comes ready-made from the caller and may be null; the sparks and the glow below
    // are built either way.
    if (in.feverDisplay != nullptr) Add(in.feverDisplay);
    // Sparks pouring up both sides for the fever time, and a slow glow over the road for twice it.
    for (float side : {-1.0f, 1.0f}) {
        Node* fx = NewNode("FeverSparks", root);
        fx->SetPosition({side * (roadWidth / 2 + 4), 0, 40});
        fx->SetLocalScale({6, 9, 70});
        ParticleEffect* effect = AddEffect(*fx, ParticleEffect::Shape::Rise, Faded(d.variants.front().fever, 0.9f),
                                           0.8f, 50, 2.2f, false);
        // Built switched off and handed over in the output, so the caller decides when they play.
        fx->SetActive(false);
        out.feverEffects.push_back(effect);
    }
    Node* glow = NewNode("FeverGlow", root);
    glow->SetPosition({0, 2, 70});
    ParticleEffect* effect =
        AddEffect(*glow, ParticleEffect::Shape::Glow, Faded(d.variants.front().fever, 0.35f), 24, 1, 2.0f, false);
    glow->SetActive(false);
    out.feverX2Effects.push_back(effect);
}

void Maker::Intro(const Display& display) {
    Node* node = NewNode("IntroTheme", root);
    const float size = display.height > 0 ? display.height : 12;
    node->SetPosition({0, size * 0.4f, 18});
    // With no width given, the picture is 1.4 times as wide as it is high, so the default height
    // of 12 makes it 16.8 wide.
    node->SetLocalScale({size * (display.width > 0 ? display.width / display.height : 1.4f), size, 1});
    AddSprite(*node, display.picture, Color::White(), 3);
    // The intro is not passed to Add, so the theme does not count it among its displays.
    node->AddComponent<EffectIntroTheme>();
}

void Maker::Spectrum(const Display& display) {
    const int bars = std::clamp(display.count, 1, 32);
    // For this display the height is a number of lamps per bar. At least two are needed, because
    // the colour step below divides by segments - 1.
    const int segments = std::clamp(static_cast<int>(display.height), 2, 24);
    // Shares of the screen's width: the gap kept over the road's end (X) and each bank's width.
    const float gap = std::clamp(display.x, 0.0f, 0.4f);
    // A bank never reaches past the screen's side: with a gap of 0.1, a requested width of 0.5 is
    // cut to 0.4.
    const float wide = display.width > 0 ? std::min(display.width, 0.5f - gap) : 0.5f - gap;
    constexpr float tall = 0.09f;
    Node* canvasNode = Backdrop();
    Node* node = NewNode("Spectrum", canvasNode);
    Pin(*node->AddComponent<Platform::RectTransform>(), {0, 0}, {1, 1});
    auto* visualizer = node->AddComponent<MusicSpectrumVisualizer>();
    visualizer->SetWindowShape(3);
    // Bars over the whole audible range, read twenty times a second and falling back within
    // about 0.6 s after a peak, so they dance with the beat rather than creep.
    visualizer->SetSpreadBands({});
    visualizer->SetTimeStep(0.05f);
    visualizer->SetFallOff(0.02f, 1.2f);
    // The banks stand on the horizon, behind the scenery and in front of the sky: bass by the
    // road's end, treble outwards.
    float horizon = 0.8f;
    // The road's far end, projected by the main camera, gives the horizon as a share of the
    // screen's height. Without a camera 0.8 stands; the clamp keeps the bars in the upper half.
    if (const Platform::Camera* camera = Platform::Camera::Main())
        horizon = std::clamp(camera->WorldToViewportPoint({0, 0, ThemeBuilder::RoadStart + ThemeBuilder::RoadLength}).y,
                             0.5f, 0.95f);
    // One group for each side. Bar b shows the same band in both, so the banks mirror each other.
    std::vector<MusicSpectrumVisualizer::GroupBarProcess> groups(2);
    // Each variant's bars run from its road lights' colour at the foot to a box colour at the top,
    // a different one per variant, and change with the rest of the scenery.
    auto* colours = node->AddComponent<SpectrumLampColors>();
    for (std::size_t i = 0; i < Variants(); ++i) {
        const auto& v = d.variants[i];
        // The remainder reuses box colours when there are more variants than boxes, so boxes must
        // not be empty. A variant without lights starts from white.
        colours->m_blends.push_back({v.lights.empty() ? Color::White() : v.lights.front(), d.boxes[i % d.boxes.size()]});
    }
    const float pitch = wide / static_cast<float>(bars);
    const float step = tall / static_cast<float>(segments);
    for (int g = 0; g < 2; ++g) {
        for (int b = 0; b < bars; ++b) {
            Node* bar = NewNode("Bar", node);
            // The bar covers its whole parent, so the lamps' corners below can be given directly
            // as shares of the screen.
            Pin(*bar->AddComponent<Platform::RectTransform>(), {0, 0}, {1, 1});
            const float inner = 0.5f + gap + static_cast<float>(b) * pitch;
            // Mirrors the right bank for the left one. With a gap of 0.1 and a pitch of 0.05, the
            // first right bar covers 0.6 to 0.64 and the first left bar 0.36 to 0.4; the other
            // fifth of the pitch is the space between bars.
            const float x0 = g == 0 ? 1 - inner - pitch * 0.8f : inner, x1 = x0 + pitch * 0.8f;
            std::vector<Node*> parts;
            for (int s = 0; s < segments; ++s) {
                Node* segment = NewNode("Segment", bar);
                const float y0 = horizon + step * static_cast<float>(s);
                // A lamp fills 72 percent of its step, which leaves a dark line below the next
                // one.
                Pin(*segment->AddComponent<Platform::RectTransform>(), {x0, y0}, {x1, y0 + step * 0.72f});
                auto* lamp = segment->AddComponent<Platform::Image>();
                lamp->raycastTarget = false;
                const float t = static_cast<float>(s) / static_cast<float>(segments - 1);
                colours->m_lamps.push_back({lamp, t});
                // Needs the blends filled in above. The lamps start in the first variant's
                // colours, before any colour step.
                lamp->color = colours->ColorAt(colours->m_blends.front(), t);
                segment->SetActive(false);
                parts.push_back(segment);
            }
            groups[static_cast<std::size_t>(g)].m_arrayBarProcessor.push_back(bar->AddComponent<BarProcessor>(parts));
        }
    }
    visualizer->SetBarGroups(std::move(groups));
    // Only the colours are registered as a display; the visualizer runs from its own Update.
    Add(colours);
}

void Maker::Flash() {
    // The names are stored even when no image is made below, so m_countSpriteBorder matches the
    // number of variants in either case.
    for (const auto& v : d.variants) theme->m_arraySpriteBlur.push_back(v.flash);
    if (in.packagePath.empty()) return;  // the built-in theme has no flash picture
    Node* canvasNode = NewNode("FlashCanvas", root);
    canvasNode->AddComponent<Platform::Canvas>()->sortingOrder = -1;
    Node* node = NewNode("BorderBlur", canvasNode);
    auto* rect = node->AddComponent<Platform::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    auto* image = node->AddComponent<Platform::Image>();
    image->raycastTarget = false;
    // Clear and disabled, with no picture assigned yet, so nothing covers the screen until a flash
    // is wanted.
    image->color = Color::Clear();
    image->SetEnabled(false);
    theme->m_imageBlur = image;
}

// The burst belongs to no display; the theme keeps it in FxChangeTheme.
void Maker::StepBurst() {
    Node* node = NewNode("FxChangeTheme", root);
    node->SetPosition({0, 3.5f, 26});
    node->SetLocalScale({9, 9, 9});
    theme->FxChangeTheme = AddEffect(*node, ParticleEffect::Shape::Ring, Color::White(), 0.12f, 28, 1.1f, false);
}

void Maker::GunLoops() {
    // One loop per box colour, in the order of boxes, so a colour's index also finds its loop.
    for (const Color& c : d.boxes) {
        Node* node = NewNode("GunShootLoop", root);
        node->SetLocalScale({0.5f, 1.2f, 0.5f});
        theme->EffectGunShootLoop.push_back(AddEffect(*node, ParticleEffect::Shape::Rise, c, 0.3f, 10, 0.4f, true));
        node->SetActive(false);
    }
}

// Fills the lists of things to be pooled, each with a name, a builder and a preload count. The box
// goes in first and the gate second, so notes must hold both entries.
void Maker::Templates() {
    const std::string glow = Picture(d.glow);
    const ThemeDescription::Template& box = d.notes[0];
    theme->ListTypeNotes.push_back({box.name, in.box, box.preload});
    std::vector<std::string> gates;
    std::vector<Gradient> gradients;
    // Walks the box colours, so gate needs a picture for each of them. Pictures and gradients end
    // up with matching indices.
    for (std::size_t c = 0; c < d.boxes.size(); ++c) {
        gates.push_back(Picture(d.gate[c]));
        gradients.push_back({d.boxes[c], Faded(d.boxes[c], 0)});
    }
    // The builders run after this Maker is gone, so they capture copies and never `this` or the
    // input.
    const Platform::ObjectPool::Builder gate = in.gate;
    auto dressed = [gate, gates, gradients, glow](Node& parent) -> Node* {
        // Uses the caller's gate if there is one, else a bare node. This root is the gate's own
        // node, not the theme's root held by Maker.
        Node* root = gate ? gate(parent) : parent.GetScene()->CreateNode("Color_Boundary", &parent);
        if (root == nullptr) return nullptr;
        const auto* volume = root->GetComponent<Platform::BoxCollider>();
        // The wall and its sparks take their width from the gate's collider, so they match the
        // area it covers; 6.5 stands in when there is no collider.
        const float width = volume != nullptr ? volume->size.x : 6.5f;
        Node* wall = root->GetScene()->CreateNode("GateWall", root);
        wall->SetLocalPosition({0, 0.45f, 0.05f});
        wall->SetLocalScale({width, 1.9f, 1});
        auto* sprite = wall->AddComponent<SpriteRenderer>();
        sprite->sortingOrder = 2;
        Node* sparks = root->GetScene()->CreateNode("GateSparks", root);
        sparks->SetLocalScale({width, 1.5f, 0.3f});
        auto* wallSparks = sparks->AddComponent<ParticleEffect>();
        wallSparks->shape = ParticleEffect::Shape::Rise;
        wallSparks->spriteName = glow;
        wallSparks->looping = true;
        wallSparks->playOnEnable = true;
        wallSparks->sparkCount = 16;
        wallSparks->startSize = 0.35f;
        wallSparks->startLifetime = 1.2f;
        wallSparks->duration = 1.2f;
        Node* burst = root->GetScene()->CreateNode("GateBurst", root);
        burst->SetLocalScale({3, 3, 3});
        // The burst has neither looping nor playOnEnable set here, unlike the wall sparks; it is
        // left to ColorBoundary, which receives it below.
        auto* hit = burst->AddComponent<ParticleEffect>();
        hit->spriteName = glow;
        hit->sparkCount = 20;
        hit->startSize = 0.2f;
        hit->startLifetime = 0.6f;
        hit->duration = 0.05f;
        auto* look = root->AddComponent<ColorBoundary>();
        look->m_spriteSwitchColor = sprite;
        // Pictures and gradients are handed over as whole lists, so one pooled gate can change to
        // any box colour.
        look->Sprites = gates;
        look->m_gradientSwitchColor = gradients;
        look->m_particleSwitchColor = hit;
        look->m_particleSwitchColorWall = wallSparks;
        return root;
    };
    theme->ListTypeNotes.push_back({d.notes[1].name, dressed, d.notes[1].preload});
    for (std::size_t c = 0; c < d.vfxs.size(); ++c) {
        // Effects beyond the last box colour fall back to the first one.
        const Color colour = d.boxes[c < d.boxes.size() ? c : 0];
        auto fx = [colour, glow](Node& parent) -> Node* {
            Node* root = parent.GetScene()->CreateNode("fx", &parent);
            root->SetLocalScale({1.3f, 1.3f, 1.3f});
            auto* effect = root->AddComponent<ParticleEffect>();
            effect->playOnEnable = true;
            effect->spriteName = glow;
            effect->startColor = colour;
            effect->colorOverLifetime = {Color::White(), {1, 1, 1, 0.6f}};
            effect->startSize = 0.45f;
            effect->sparkCount = 10;
            effect->startLifetime = 0.4f;
            effect->duration = 0.05f;
            // The 0.05 s of duration plus the 0.4 s a spark lives make 0.45, so the node goes back
            // to the pool when the last spark is out.
            root->AddComponent<PooledEffect>()->lifetime = 0.45f;
            return root;
        };
        theme->ListTypeVfxs.push_back({d.vfxs[c].name, fx, d.vfxs[c].preload});
    }
}

void Maker::Build() {
    root = NewNode(d.name.empty() ? "Theme" : d.name.c_str(), in.parent);
    // Has to exist before any display is built, since Add, Backdrop and the later steps write into
    // it.
    theme = root->AddComponent<ThemeEffects>();
    theme->Description = d;
    theme->PackagePath = in.packagePath;
    theme->ListMainColorID = d.listMainColorID;
    // Scanned ahead so that a floor or border listed before the road still gets its width. With
    // several road displays the last positive width wins.
    for (const Display& display : d.displays)
        if (display.kind == Kind::Road && display.width > 0) roadWidth = display.width;
    // Displays in the order the package lists them: the fever display before the road lights,
    // since those light only in a fever already running.
    for (const Display& display : d.displays) {
        // There is no default branch, so a kind without a case builds nothing.
        switch (display.kind) {
            case Kind::FerverTime: Fever(); break;
            case Kind::RoadLights: RoadLights(); break;
            case Kind::BorderRoad: Border(); break;
            case Kind::Background: Background(display); break;
            case Kind::Road: Road(display); break;
            case Kind::Ground: Ground(display); break;
            case Kind::Trees: Trees(display); break;
            case Kind::TreeFlash: TreeFlash(display); break;
            case Kind::Rocks: Rocks(display); break;
            case Kind::Intro: Intro(display); break;
            case Kind::Spectrum: Spectrum(display); break;
        }
    }
    // The haze follows the background, so it comes after the displays that set the scene.
    if (!d.builtInScenery) Fog();
    Flash();
    StepBurst();
    GunLoops();
    Templates();
    // Both counts are copies of list sizes, so anything added after this point would not be
    // counted.
    theme->m_countOfThemeEffect = static_cast<std::int32_t>(theme->EffectLight.size());
    theme->m_countSpriteBorder = static_cast<std::int32_t>(theme->m_arraySpriteBlur.size());
    out.theme = theme;
}

}  // namespace

ThemeBuilder::Output ThemeBuilder::Build(const Input& input) {
    Output output;
    // Without a description or a parent nothing is built, and the output goes back just as it was
    // constructed.
    if (input.description == nullptr || input.parent == nullptr) return output;
    Maker(input, output).Build();
    return output;
}

}  // namespace Quillfen::Corvala
