/*
 * Drives the gun barrel's feedback: its colour, its scale pulse, one-shot effects from the pool
 * and the looping effect for held notes. SetIndexColor takes a theme's colours and loop effects,
 * and Initialized records the resting scale and picks a colour. After that, hits call for pulses
 * and effects, while a held note starts the loop, keeps GunEffectLoop pulsing and ends it.
 */
#include "scoring/GunBarrelController.h"

#include "chart/PlayerControlConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Tween.h"
#include "themes/PooledEffect.h"
#include "themes/ThemeEffects.h"

namespace Quillfen::Corvala {

// Falls back to the component's own node when no separate barrel sprite is set.
Platform::Node& GunBarrelController::Barrel() const {
    return m_spriteGunBarrel != nullptr ? *m_spriteGunBarrel : GetNode();
}

void GunBarrelController::SetIndexColor(const ThemeEffects& inputData) {
    ListIndexColors = inputData.ListMainColorID;
    m_listsEffectGunLoop = inputData.EffectGunShootLoop;
    for (Platform::ParticleEffect* effect : m_listsEffectGunLoop) {
        // The loops hang on the barrel at its origin, so they move with it, and start hidden.
        effect->GetNode().SetParent(&Barrel(), false);
        effect->GetNode().SetLocalPosition({0, 0, 0});
        effect->GetNode().SetActive(false);
    }
    // Comes last because it looks the current colour up in the list just taken over.
    SwitchGuns();
}

void GunBarrelController::ShowShootLoop(bool shown) {
    m_shootLoopShown = shown;
    const auto colour = static_cast<std::size_t>(m_currentColor);
    // At most one loop is visible, the one whose index is the current colour. A theme with fewer
    // loops than colours shows none for the rest.
    for (std::size_t i = 0; i < m_listsEffectGunLoop.size(); ++i)
        m_listsEffectGunLoop[i]->GetNode().SetActive(shown && i == colour);
    if (shown && colour < m_listsEffectGunLoop.size()) m_listsEffectGunLoop[colour]->Play();
}

void GunBarrelController::Initialized() {
    // Has to be read before the pulse below begins to change the scale, since each pulse ends by
    // restoring this value.
    m_currentScale = Barrel().GetLocalScale();
    OnBarrelHitBox();
    m_currentColor = Platform::Random::Range(0, TovikConfig::MaxColorBoxs + 1);
    SwitchGuns();
}

void GunBarrelController::SwitchGuns() {
    const auto colour = static_cast<std::size_t>(m_currentColor);
    // A colour the theme has no entry for uses its own number as the picture.
    m_barrelPicture = colour < ListIndexColors.size() ? ListIndexColors[colour] : m_currentColor;
    // The loop effect of the old colour goes; the next held note starts the new one.
    ShowShootLoop(false);
}

void GunBarrelController::OnBarrelHitBox() {
    ++m_pulses;
    Platform::Node& barrel = Barrel();
    // Two pulses at once would both write the scale. A pulse that starts while the barrel is half
    // out would also return only to that size, which is why completion sets the recorded scale.
    Platform::Tween::KillTweensOf(barrel);
    // Out and back again, then exactly the level-start scale.
    Platform::Tween::Scale(barrel, {scale, scale, scale}, time)
        .SetEase(Platform::Ease::OutCubic)
        .SetLoops(2, Platform::LoopType::Yoyo)
        .OnComplete([this] { Barrel().SetLocalScale(m_currentScale); });
}

void GunBarrelController::SpawnEffect(const std::string& name) {
    Platform::Node* fx =
        Platform::ObjectPool::Instance().Spawn(name, Barrel().GetPosition(), Barrel().GetLocalEulerAngles());
    // Effects play once and go back; the pool hands the same one out again next time. A theme's
    // effect goes back by itself once it has played out, so it is seen.
    if (fx != nullptr && fx->GetComponent<PooledEffect>() == nullptr) Platform::ObjectPool::Instance().Return(fx);
}

void GunBarrelController::GunEffect(std::int32_t indexColor) {
    // A negative index becomes a huge unsigned number, so the one bound check below turns it away
    // as well.
    const auto i = static_cast<std::size_t>(indexColor);
    if (i < TovikConfig::ArrayFx.size()) SpawnEffect(TovikConfig::ArrayFx[i]);
}

void GunBarrelController::ShowCoinEffect() {
    SpawnEffect(TovikConfig::CoinFxName);
}

void GunBarrelController::StartEffectGunShootLoop() {
    // Repeated calls during a held note leave the running effect alone instead of playing it from
    // the start.
    if (!m_shootLoopShown) ShowShootLoop(true);
}

void GunBarrelController::GunEffectLoop() {
    m_gunDeltaShotTime += Platform::Time::DeltaTime();
    // Pulses when the gathered time passes the next mark, then moves the mark on by one interval:
    // with 0.2 between pulses and a mark at 0.6, a time of 0.61 pulses and sets 0.8. One call
    // gives at most one pulse, so after a long frame the following calls catch up.
    if (m_currentShotTime < m_gunDeltaShotTime) {
        m_currentShotTime += PlayerControlConfig::PlayerScaledurationTime;
        OnBarrelHitBox();
        GameManager::Instance().OnTriggerVibration();
    }
}

void GunBarrelController::EndEffectGunShootLoop() {
    ShowShootLoop(false);
}

}  // namespace Quillfen::Corvala
