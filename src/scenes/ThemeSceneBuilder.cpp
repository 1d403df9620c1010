/*
 * Connects a finished level scene to the theme system. Build finds the level's parts, fills the
 * static hooks that scenery reads the level through, and bundles pointers and callbacks into a
 * link for a new ChangeThemeController. The controller then picks the theme from the current
 * song's ThemesID. The callbacks let it restyle the level without knowing the level's classes, and
 * several of them tolerate a part that the level lacks.
 */
#include "scenes/ThemeSceneBuilder.h"

#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "level/BoxSpawnerController.h"
#include "level/LoadPoolingObject.h"
#include "level/MainGameState.h"
#include "level/PlayerTriger.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "scenes/LevelPalette.h"
#include "scenes/LevelSceneBuilder.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/FerverTimeManager.h"
#include "scoring/GunBarrelController.h"
#include "themes/BorderRoadManager.h"
#include "themes/CameraFolow.h"
#include "themes/ChangeThemeController.h"
#include "themes/ThemeEffects.h"
#include "themes/ThemeLevelLink.h"

namespace Quillfen::Corvala {

using Platform::Node;

// The position in this list is the theme number, so reordering or inserting names changes the
// theme of existing songs. New names belong at the end.
const std::vector<std::string>& ThemeSceneBuilder::ThemesName() {
    static const std::vector<std::string> names{"NeonCity", "Sunset", "Glacier", "Forest", "Volcano", "Abyss"};
    return names;
}

// Builds a fresh description on each call, using LevelPalette so that it matches the built-in
// scenery. It has a single variant and one fever display.
ThemeDescription ThemeSceneBuilder::DefaultTheme() {
    ThemeDescription d;
    d.name = "Default";
    d.builtInScenery = true;
    d.boxes = LevelPalette::Boxes;
    d.glass = LevelPalette::Glass;
    d.glassRim = LevelPalette::GlassRim;
    d.coin = LevelPalette::Coin;
    d.key = LevelPalette::Key;
    d.notes = {{TovikConfig::BoxName, 30}, {TovikConfig::ColorBoundary, 4}};
    d.vfxs = {{"fx_hit_default_0", 4}, {"fx_hit_default_1", 4}, {"fx_hit_default_2", 4}};
    d.gate = {"", "", ""};
    ThemeDescription::Variant v;
    v.fog = LevelPalette::Sky;
    v.lane = LevelPalette::Lane;
    v.edge = LevelPalette::Edge;
    v.fever = LevelPalette::FeverPillar;
    d.variants = {v};
    ThemeDescription::Display fever;
    fever.kind = ThemeDescription::Display::Kind::FerverTime;
    d.displays = {fever};
    return d;
}

ChangeThemeController* ThemeSceneBuilder::Build(Platform::Scene& scene) {
    const LevelSceneBuilder::Parts parts = LevelSceneBuilder::Find(scene);
    Node* level = scene.FindNode("MainGame");
    Node* cameraNode = scene.FindNode("Main Camera");
    // Checked before anything is changed, so a scene that is not a level keeps its hooks and
    // camera as they were.
    if (level == nullptr || parts.spawnerController == nullptr || cameraNode == nullptr) return nullptr;

    BoxSpawnerController* spawner = parts.spawnerController;
    ThemeLevelLink::IsPlaying = [] { return MainGameState::MainGamePlayState == MainGameState::GameState::Playing; };
    ThemeLevelLink::GamePlaySpeed = [] { return BoxSpawnerController::GamePlaySpeed; };
    // The hook is static but holds this level's spawner, so it may be called only while that
    // spawner exists. The next successful Build replaces it.
    ThemeLevelLink::RoadTime = [spawner] { return spawner->m_timeCurrentRoad; };

    auto* follow = cameraNode->AddComponent<CameraFolow>();
    follow->m_targetPos = parts.player;
    follow->m_targetFacing = parts.spawnPoint;
    // This value is static and would otherwise carry over from the level played before.
    CameraFolow::CurrentXCamera = 0;

    auto* pooling = level->GetComponent<LoadPoolingObject>();
    // An existing component is reused, so the level does not end up with two.
    if (pooling == nullptr) pooling = level->AddComponent<LoadPoolingObject>();
    Platform::ObjectPool& pool = Platform::ObjectPool::Instance();
    ChangeThemeController::Level link;
    link.camera = cameraNode->GetComponent<Platform::Camera>();
    link.road = parts.road;
    link.feverDisplay = parts.ferverTimeManager;
    // The pool must already hold the level's templates at this point; a missing one leaves the
    // link's field at its default.
    if (const auto* box = pool.TemplateOf(TovikConfig::BoxName)) link.box = *box;
    if (const auto* gate = pool.TemplateOf(TovikConfig::ColorBoundary)) link.gate = *gate;
    PlayerTriger* triger = parts.playerTriger;
    FerverTimeInUi* feverBar = parts.ferverTimeInUi;
    FerverTimeManager* feverScenery = parts.ferverTimeManager;
    GunBarrelController* gun = parts.gun;
    link.setHitTheme = [triger](ThemeEffects* theme) {
        if (triger != nullptr) triger->SetTheme(theme);
    };
    link.loadPool = [pooling](const auto& notes, const auto& vfxs) { return pooling->LoadTheme(notes, vfxs); };
    link.setFeverTheme = [feverBar](ThemeEffects* theme) {
        if (feverBar != nullptr) feverBar->SetTheme(theme);
    };
    // Unlike the hit and fever bar callbacks, this one dereferences the theme, so it must not be
    // given null when there is a gun.
    link.setGunColors = [gun](ThemeEffects* theme) {
        if (gun != nullptr) gun->SetIndexColor(*theme);
    };
    link.setFeverEffects = [feverScenery](const auto& normal, const auto& doubled, BorderRoadManager* border) {
        if (feverScenery == nullptr) return;
        feverScenery->m_listEffectForFerverTime = normal;
        feverScenery->m_listEffectFerverX2Time = doubled;
        feverScenery->BoderRoad = border;
    };
    // Lets the theme join the static list that ChangeGameSpeed runs each time a song restarts.
    link.addResetSong = [](std::function<void()> reset) { ChangeGameSpeed::ResetSong.push_back(std::move(reset)); };

    auto* controller = scene.CreateNode("ChangeThemeController")->AddComponent<ChangeThemeController>();
    controller->ThemesName = ThemesName();
    controller->SetDefaultTheme(DefaultTheme());
    // The link is moved away here, so it must not be used below this line.
    controller->SetLevel(std::move(link));
    // Names, default theme and level must be in place before this call, which chooses the theme.
    controller->ChangeThemeParameter(GameManager::Instance().CurrentSong.ThemesID);
    return controller;
}

}  // namespace Quillfen::Corvala
