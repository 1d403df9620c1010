#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

class Box;
class BoxSpawner;
class FerverTimeManager;
class GunBarrelController;
class KeySpawner;
class MainItemEffect;
class ThemeEffects;
class UIGameplay;

// The gun's trigger volume: scores hits and counts the combo, fires into held notes, switches the
// gun's colour on a gate, breaks the glass on a prop and collects coins and keys.
class PlayerTriger : public Platform::Component {
public:
    struct Parts {
        GunBarrelController* gunBarrelController = nullptr;
        UIGameplay* uiGamePlay = nullptr;
        MainItemEffect* mainItemEffect = nullptr;
        KeySpawner* keySpawner = nullptr;
        // The theme's fever scenery (started with fever time) and the spawner whose list loses a
        // held note the gun has finished with.
        FerverTimeManager* ferverTimeManager = nullptr;
        BoxSpawner* boxSpawner = nullptr;
    };
    void SetParts(const Parts& parts);
    // The level's theme: its hit flash on every ordinary hit and its light effects at fever.
    void SetTheme(ThemeEffects* theme) { m_themeEffect = theme; }

    std::int32_t m_comboCounting = 0;
    bool m_onTrigerStayed = false;
    Platform::Vector3 m_positionBoxTrailCollision;

    void OngitrerBox(Platform::Node& other);
    void ComboExecute(float distance);
    void StopSoundSleam();
    void ResetComboCounting() { m_comboCounting = 0; }
    Box* CurrentHeldNote() const { return m_currentBoxParamerterForTrail; }

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    Platform::Routine BreakGlassBeforEndGame();
    void DeactivateHeldNote(Box* box);

    GunBarrelController* m_gunBarrelController = nullptr;
    UIGameplay* m_uiGamePlay = nullptr;
    MainItemEffect* m_mainItemEffect = nullptr;
    KeySpawner* m_keySpawner = nullptr;
    FerverTimeManager* m_ferverTimeManager = nullptr;
    BoxSpawner* m_boxSpawner = nullptr;
    ThemeEffects* m_themeEffect = nullptr;
    Box* m_currentBoxParamerterForTrail = nullptr;
};

}  // namespace Quillfen::Corvala
