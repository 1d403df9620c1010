#pragma once

#include "chart/GunReach.h"
#include "chart/LimitDistanceDataModel.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
class Scene;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class BoxSpawner;
class BoxSpawnerController;
class ChangeGameSpeed;
class CoinSpawner;
class FerverTimeInUi;
class FerverTimeManager;
class GunBarrelController;
class JsonReader;
class KeySpawner;
class LevelHudDisplay;
class MainGameConfig;
class MainGameController;
class MainItemEffect;
class PlayerController;
class PlayerTriger;
class TimeAndStarUi;
class TrigerForSpriteBox;
class UIGameplay;

// The level scene: road, spawn point, player with its gun, miss volume and every component of
// the level wired together, with the pool's default templates.
class LevelSceneBuilder {
public:
    // Where the scene's parts are, found by name in a built scene.
    struct Parts {
        Platform::Node* road = nullptr;
        Platform::Node* player = nullptr;
        Platform::Node* spawnPoint = nullptr;
        MainGameController* gameController = nullptr;
        MainGameConfig* gameConfig = nullptr;
        JsonReader* jsonReader = nullptr;
        BoxSpawnerController* spawnerController = nullptr;
        BoxSpawner* spawner = nullptr;
        ChangeGameSpeed* changeGameSpeed = nullptr;
        CoinSpawner* coinSpawner = nullptr;
        KeySpawner* keySpawner = nullptr;
        PlayerController* playerController = nullptr;
        PlayerTriger* playerTriger = nullptr;
        TrigerForSpriteBox* missVolume = nullptr;
        GunBarrelController* gun = nullptr;
        UIGameplay* uiGameplay = nullptr;
        MainItemEffect* mainItemEffect = nullptr;
        TimeAndStarUi* timeAndStarUi = nullptr;
        FerverTimeInUi* ferverTimeInUi = nullptr;
        FerverTimeManager* ferverTimeManager = nullptr;
        LevelHudDisplay* hud = nullptr;  // the display drawn over the road
    };

    // Scene settings the level is built with.
    static constexpr float SpawnHeight = 0.5f;
    static constexpr float TimeBetweennChangeSpeed = 1.0f;
    // The minimum-distance template table of the level (and of the layout command): one row,
    // 0 stars -> 15 units.
    static LimitDistanceDataModel LimitDistanceTemplate() { return {{{0, 15.0f}}}; }
    static constexpr Platform::Vector3 BoxSize{GunReach::BoxWidth, 1, GunReach::BoxDepth};
    // The gun meets a box up to 1.7 units beside it: beyond the 1.5 of a shown cool hit, short of
    // the 2.2 that keeps a free prop away from its box.
    static constexpr Platform::Vector3 GunVolumeSize{GunReach::GunWidth, 1, GunReach::GunDepth};
    static constexpr float MissVolumeZ = -2.0f;
    static constexpr Platform::Vector3 MissVolumeSize{12, 2, 0.5f};
    // A gate reaches this far past both road limits.
    static constexpr float GateMargin = 1.5f;
    static constexpr Platform::Vector3 CameraPosition{0, 5, -7};
    static constexpr Platform::Vector3 CameraAngles{20, 0, 0};

    static void Build(Platform::Scene& scene);
    static void RegisterDefaultTemplates(Platform::Scene& scene);
    static Parts Find(const Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
