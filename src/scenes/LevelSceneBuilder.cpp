#include "scenes/LevelSceneBuilder.h"

#include "audio/SoundIngameController.h"
#include "audio/SoundManager.h"

#include "chart/GameLayerConfig.h"
#include "chart/JsonReader.h"
#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "level/Box.h"
#include "level/BoxSpawner.h"
#include "level/BoxSpawnerController.h"
#include "level/CoinSpawner.h"
#include "level/KeySpawner.h"
#include "level/LevelSongClock.h"
#include "level/MainGameController.h"
#include "level/PlayerController.h"
#include "level/PlayerTriger.h"
#include "level/TrigerForSpriteBox.h"
#include "level/TriggerCoin.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/PhysicsSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/FerverTimeManager.h"
#include "scoring/GunBarrel.h"
#include "scoring/GunBarrelController.h"
#include "scoring/MainItemEffect.h"
#include "scoring/TimeAndStarUi.h"
#include "scenes/ContinuePopUpTemplate.h"
#include "scenes/LevelCameraFit.h"
#include "scenes/LevelHudDisplay.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scoring/LevelPause.h"
#include "scoring/UIGameplay.h"

namespace Quillfen::Corvala {

using Platform::BoxCollider;
using Platform::Camera;
using Platform::MeshRenderer;
using Platform::Node;
using Platform::ParticleEffect;
using Platform::PhysicsSettings;
using Platform::Scene;
using Platform::Vector3;

namespace {

// How many of each object the pool builds before the level starts: the boxes and props of four
// seconds of an ordinary chart and most of a field of closing coins. Every entry grows when a
// denser chart needs more; a smaller pool keeps the frame loop's lists short.
constexpr int PreloadBoxes = 30;
constexpr int PreloadGates = 4;
constexpr int PreloadCoins = 15;
constexpr int PreloadKeys = 2;
constexpr int PreloadEffects = 4;

Node* NewRoot(Node& parent, const char* name) {
    return parent.GetScene()->CreateNode(name, &parent);
}

BoxCollider* AddTrigger(Node& node, Vector3 size, Vector3 center = {}) {
    auto* collider = node.AddComponent<BoxCollider>();
    collider->isTrigger = true;
    collider->size = size;
    collider->center = center;
    return collider;
}

// A box of the road: its volume, its look and a held note's trail, all on one node (a box with
// no children is spawned and returned without copying a child list); Box last, so it finds them.
Node* BuildBoxObject(Node& parent, const char* name, Vector3 size) {
    Node* root = NewRoot(parent, name);
    AddTrigger(*root, size);
    root->AddComponent<MeshRenderer>()->meshName = "Cube";
    auto* trail = root->AddComponent<ParticleEffect>();
    trail->looping = true;
    trail->SetEnabled(false);
    root->AddComponent<Box>();
    return root;
}

Node* BuildPickup(Node& parent, const char* name, bool coin) {
    Node* root = NewRoot(parent, name);
    AddTrigger(*root, {0.8f, 0.8f, 0.8f});
    root->AddComponent<MeshRenderer>()->meshName = name;
    if (coin) root->AddComponent<TriggerCoin>();
    return root;
}

Node* BuildEffect(Node& parent) {
    Node* root = NewRoot(parent, "fx");
    root->AddComponent<ParticleEffect>()->playOnEnable = true;
    return root;
}

// Which layers meet: the gun meets everything on the road, the miss volume the note boxes.
void SetUpLayers(Scene& scene) {
    auto* table = scene.CreateNode("PhysicsSettings")->AddComponent<PhysicsSettings>();
    table->DisableAllLayerCollisions();
    for (int layer : {GameLayerConfig::Layer_Main_Box, GameLayerConfig::Layer_Prop,
                      GameLayerConfig::Layer_Switch_Box, GameLayerConfig::Layer_Gun_Machine_Box,
                      GameLayerConfig::Layer_Key_Item, GameLayerConfig::Layer_Coin_Item})
        table->SetLayerCollision(GameLayerConfig::Layer_Main_Player, layer, true);
    table->SetLayerCollision(GameLayerConfig::Layer_Wall_DesPawn, GameLayerConfig::Layer_Main_Box, true);
    table->SetLayerCollision(GameLayerConfig::Layer_Wall_DesPawn, GameLayerConfig::Layer_Gun_Machine_Box,
                             true);
}

}  // namespace

void LevelSceneBuilder::RegisterDefaultTemplates(Scene& scene) {
    Platform::ObjectPool* pool = scene.CreateNode("ObjectPool")->AddComponent<Platform::ObjectPool>();
    const float gateWidth = TovikConfig::RightPosLimit - TovikConfig::LeftPosLimit + GateMargin;
    pool->Register(
        TovikConfig::BoxName, [](Node& p) { return BuildBoxObject(p, "Cube", BoxSize); }, PreloadBoxes, true);
    pool->Register(
        TovikConfig::ColorBoundary,
        [gateWidth](Node& p) {
            return BuildBoxObject(p, "Color_Boundary", {gateWidth, 1, 1});
        },
        PreloadGates, true);
    pool->Register(
        TovikConfig::CoinName, [](Node& p) { return BuildPickup(p, "Coin_Item", true); }, PreloadCoins, true);
    pool->Register(
        TovikConfig::KeyName, [](Node& p) { return BuildPickup(p, "Key_Item", false); }, PreloadKeys, true);
    for (const std::string& name : {TovikConfig::CoinFxTrailName, TovikConfig::CoinFxName})
        pool->Register(name, BuildEffect, PreloadEffects, true);
}

void LevelSceneBuilder::Build(Scene& scene) {
    RegisterDefaultTemplates(scene);
    SetUpLayers(scene);

    Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetPosition(CameraPosition);
    cameraNode->SetLocalEulerAngles(CameraAngles);
    auto* camera = cameraNode->AddComponent<Camera>();

    Node* road = scene.CreateNode("Road");
    Node* spawnPoint = scene.CreateNode("PosCreateBox");
    spawnPoint->SetPosition({0, SpawnHeight, 0});
    Node* player = scene.CreateNode("Player");
    player->SetLayer(GameLayerConfig::Layer_Main_Player);
    player->SetPosition({0, SpawnHeight, 0});
    auto* gunVolume = AddTrigger(*player, GunVolumeSize);
    // Switched on by the first touch.
    gunVolume->SetEnabled(false);
    Node* gunNode = scene.CreateNode("GunBarrel", player);
    gunNode->SetLocalPosition({0, 0.3f, 0.4f});
    // The pulse swells the barrel to an absolute 0.06, so its own scale lies just below.
    gunNode->SetLocalScale({0.05f, 0.05f, 0.05f});
    Node* gunModel = scene.CreateNode("GunModel", player);
    gunModel->AddComponent<GunBarrel>()->SetBarrel(gunNode);
    Node* missNode = scene.CreateNode("TrigerForSpriteBox");
    missNode->SetLayer(GameLayerConfig::Layer_Wall_DesPawn);
    missNode->SetPosition({0, SpawnHeight, MissVolumeZ});
    AddTrigger(*missNode, MissVolumeSize);
    Node* display = scene.CreateNode("UIGameplay");
    Node* level = scene.CreateNode("MainGame");

    auto* config = level->AddComponent<MainGameConfig>();
    config->SetTemplateData(LimitDistanceTemplate());
    // The gun, hit, coin and held-note sounds play from this pool of emitters.
    std::vector<SoundIngameData> sounds;
    for (std::size_t i = 0; i < SoundManager::SOUND_GUN_PATH.size(); ++i) {
        const auto type = static_cast<SoundType>(i + 1);
        const bool single = type == SoundType::SOUND_GUN_Machine || type == SoundType::Sound_FireWork;
        sounds.push_back({SoundManager::SOUND_GUN_PATH[i], single ? 1 : 4, !single});
    }
    auto* sound = scene.CreateNode("SoundIngame", level)->AddComponent<SoundIngameController>(std::move(sounds));
    auto* controller = level->AddComponent<MainGameController>(sound, config);
    auto* reader = level->AddComponent<JsonReader>();
    auto* speed = level->AddComponent<ChangeGameSpeed>();
    speed->TimeBetweennChangeSpeed = TimeBetweennChangeSpeed;
    auto* gun = gunNode->AddComponent<GunBarrelController>();
    auto* keys = level->AddComponent<KeySpawner>();
    auto* coins = level->AddComponent<CoinSpawner>();
    auto* items = display->AddComponent<MainItemEffect>();
    auto* progress = display->AddComponent<TimeAndStarUi>();
    auto* fever = display->AddComponent<FerverTimeInUi>();
    auto* feverScenery = level->AddComponent<FerverTimeManager>();
    auto* ui = display->AddComponent<UIGameplay>();
    auto* spawner = level->AddComponent<BoxSpawner>();
    auto* playerController = player->AddComponent<PlayerController>();
    auto* triger = player->AddComponent<PlayerTriger>();
    auto* miss = missNode->AddComponent<TrigerForSpriteBox>();
    auto* spawnerController = level->AddComponent<BoxSpawnerController>();
    level->AddComponent<LevelSongClock>(spawnerController);

    reader->SetSpawnerController(spawnerController);
    speed->SetParts(spawnerController, items);
    coins->SetParts(spawnerController, spawner);
    items->SetUIGameplay(ui);
    std::vector<Node*> flyingKeys;
    std::vector<Node*> keySlots;
    for (int i = 0; i < 3; ++i) {
        Node* slot = scene.CreateNode("KeySlot", display);
        slot->SetLocalPosition({-3 + static_cast<float>(i), 8, 0});
        keySlots.push_back(slot);
        Node* flying = scene.CreateNode("FlyingKey", display);
        flying->SetActive(false);
        flyingKeys.push_back(flying);
    }
    items->SetKeys(std::move(flyingKeys), std::move(keySlots));
    Node* coinIcon = scene.CreateNode("CoinIcon", display);
    coinIcon->SetLocalPosition({3, 8, 0});
    items->SetCoinIcon(coinIcon);
    progress->SetMainItemEffect(items);
    // The display's pictures are on the HUD canvas; the progress and fever displays fill their
    // own bars there.
    const LevelHudDisplay::Built hud = LevelHudDisplay::Build(scene);
    hud.progressFill->SetFillAmount(0);
    progress->SetBar(hud.progressFill,
                     scene.CreateNode("TimeNode", &hud.progressFill->GetNode())->AddComponent<Platform::Slider>());
    fever->SetBar(hud.feverFill);
    items->SetNumbers(hud.score, hud.combo);
    items->SetStars(hud.earnedStars);
    cameraNode->AddComponent<LevelCameraFit>()->SetParts(
        player, hud.hud->GetNode().GetComponent<Platform::CanvasScaler>(), LevelHudDisplay::Margin);
    hud.hud->SetParts({items, progress, fever, ui});
    Node* firework = scene.CreateNode("FireWorkFinish", road);
    firework->AddComponent<ParticleEffect>()->playOnEnable = true;
    firework->SetPosition({0, SpawnHeight, 30});
    firework->SetActive(false);
    items->SetFirework(firework);
    ui->SetParts({controller, progress, fever, spawnerController});
    ui->SetParentFPS(hud.frameMeter);
    // The level's popup layer, for the continue offer and the pause.
    PopUpLayerBuilder::Build(scene);
    ui->SetTemplatePopupContinue(&ContinuePopUpTemplate::Template());
    display->AddComponent<LevelPause>()->SetSpawner(spawnerController);
    spawner->SetParts({spawnerController, speed, gun, spawnPoint, keys, road, reader, player});
    spawnerController->SetParts({controller, spawner, speed, road, reader, ui, items});
    playerController->SetParts({spawnerController, controller, items, gunVolume, camera});
    triger->SetParts({gun, ui, items, keys, feverScenery, spawner});
    miss->SetParts(triger, items, spawner);
}

LevelSceneBuilder::Parts LevelSceneBuilder::Find(const Scene& scene) {
    Parts parts;
    parts.road = scene.FindNode("Road");
    parts.player = scene.FindNode("Player");
    parts.spawnPoint = scene.FindNode("PosCreateBox");
    Node* level = scene.FindNode("MainGame");
    Node* display = scene.FindNode("UIGameplay");
    Node* gun = scene.FindNode("GunBarrel");
    if (level != nullptr) {
        parts.gameController = level->GetComponent<MainGameController>();
        parts.gameConfig = level->GetComponent<MainGameConfig>();
        parts.jsonReader = level->GetComponent<JsonReader>();
        parts.spawnerController = level->GetComponent<BoxSpawnerController>();
        parts.spawner = level->GetComponent<BoxSpawner>();
        parts.changeGameSpeed = level->GetComponent<ChangeGameSpeed>();
        parts.coinSpawner = level->GetComponent<CoinSpawner>();
        parts.keySpawner = level->GetComponent<KeySpawner>();
        parts.ferverTimeManager = level->GetComponent<FerverTimeManager>();
    }
    if (display != nullptr) {
        parts.uiGameplay = display->GetComponent<UIGameplay>();
        parts.mainItemEffect = display->GetComponent<MainItemEffect>();
        parts.timeAndStarUi = display->GetComponent<TimeAndStarUi>();
        parts.ferverTimeInUi = display->GetComponent<FerverTimeInUi>();
    }
    if (parts.player != nullptr) {
        parts.playerController = parts.player->GetComponent<PlayerController>();
        parts.playerTriger = parts.player->GetComponent<PlayerTriger>();
    }
    if (Node* miss = scene.FindNode("TrigerForSpriteBox"); miss != nullptr)
        parts.missVolume = miss->GetComponent<TrigerForSpriteBox>();
    if (gun != nullptr) parts.gun = gun->GetComponent<GunBarrelController>();
    if (Node* hud = scene.FindNode("LevelHud"); hud != nullptr) parts.hud = hud->GetComponent<LevelHudDisplay>();
    return parts;
}

}  // namespace Quillfen::Corvala
