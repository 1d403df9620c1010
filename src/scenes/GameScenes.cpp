/*
 * Ties each scene's build index and name to the function that fills it, so the loader can build
 * scenes from code. Register first sets up the popup layer and the ads screens, then registers the
 * five builders; the level goes through BuildLevelWithLooks, which adds a LevelLook to the plain
 * level.
 */
#include "scenes/GameScenes.h"

#include "core/Enums.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/AdsScreens.h"
#include "scenes/HomeSceneBuilder.h"
#include "scenes/LevelLook.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/LoadingSceneBuilder.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/ResultSceneBuilder.h"
#include "scenes/SplashSceneBuilder.h"

namespace Quillfen::Corvala {

using Platform::SceneLoader;

void GameScenes::BuildLevelWithLooks(Platform::Scene& scene) {
    LevelSceneBuilder::Build(scene);
    // The level has to be built first, as Find and FindNode search the scene for nodes that are
    // already there.
    const LevelSceneBuilder::Parts parts = LevelSceneBuilder::Find(scene);
    auto* look = scene.CreateNode("LevelLook")->AddComponent<LevelLook>();
    look->SetParts({parts.road, parts.player, scene.FindNode("GunBarrel"), parts.gun});
}

void GameScenes::Register() {
    PopUpLayerBuilder::InstallForEveryScene();
    AdsScreens::Wire();
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::SplashScreen), "SplashScreen", SplashSceneBuilder::Build);
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::MenuHome), "MenuHome", HomeSceneBuilder::Build);
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::MainGame), "MainGame", BuildLevelWithLooks);
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::GameResult), "GameResult", ResultSceneBuilder::Build);
    SceneLoader::RegisterBuilder(static_cast<int>(SceneID::LoadingScene), "LoadingScene", LoadingSceneBuilder::Build);
}

}  // namespace Quillfen::Corvala
