#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class ThemeEffects;

// The gun at the front of the player: its colour, its pulse on every hit, the hit and coin
// effects at its mouth and the looping machine-gun effect while it fires into a held note.
class GunBarrelController : public Platform::Component {
public:
    std::int32_t m_currentColor = -1;
    std::vector<std::int32_t> ListIndexColors{0, 1, 2};
    // The machine-gun effect by colour type, from the theme; shown while firing into a held note.
    std::vector<Platform::ParticleEffect*> m_listsEffectGunLoop;
    float time = 0.06f;
    float scale = 0.06f;

    // The barrel's mouth (where effects appear); the gun's own node when none is set.
    void SetBarrel(Platform::Node* barrel) { m_spriteGunBarrel = barrel; }

    // The theme's colour indices and machine-gun effects (carried at the barrel from now on).
    void SetIndexColor(const ThemeEffects& inputData);
    void Initialized();
    void SwitchGuns();
    void OnBarrelHitBox();
    void GunEffect(std::int32_t indexColor);
    void ShowCoinEffect();
    void StartEffectGunShootLoop();
    void GunEffectLoop();
    void EndEffectGunShootLoop();

    // Readable state.
    std::int32_t BarrelPicture() const { return m_barrelPicture; }
    bool IsShootLoopShown() const { return m_shootLoopShown; }
    int Pulses() const { return m_pulses; }
    float GunDeltaShotTime() const { return m_gunDeltaShotTime; }

protected:
    void Start() override { Initialized(); }

private:
    Platform::Node& Barrel() const;
    void SpawnEffect(const std::string& name);
    void ShowShootLoop(bool shown);

    Platform::Node* m_spriteGunBarrel = nullptr;
    std::int32_t m_barrelPicture = 0;
    bool m_shootLoopShown = false;
    Platform::Vector3 m_currentScale = Platform::Vector3::One();
    float m_gunDeltaShotTime = 0;
    float m_currentShotTime = 0;
    int m_pulses = 0;
};

}  // namespace Quillfen::Corvala
