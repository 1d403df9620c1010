/*
 * Steps the loaded theme through its colour variants in time with the song and passes level events
 * to the displays in EffectLight, in list order. LoadThemeRefecence must run before InitTheme,
 * which hands the stored road to the displays, picks the starting variant and works out the step
 * length. Update then lets ColourStep advance the shared variant index, which the hit and fever
 * calls pass on as well.
 */
#include "themes/ThemeEffects.h"

#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "themes/ThemeDisplay.h"
#include "themes/ThemeLevelLink.h"

namespace Quillfen::Corvala {

std::string ThemeEffects::Picture(const std::string& name) const {
    return PackagePath.empty() || name.empty() ? name : PackagePath + "/" + name;
}

std::int32_t ThemeEffects::ParseIndexThemeToCountOfList(std::int32_t index) const {
    // Variants are counted by the hit-flash pictures, and higher indices wrap round: with 3
    // pictures, index 4 gives 1. With none, the index is 0, which also avoids a modulo by zero.
    if (m_countSpriteBorder <= 0) return 0;
    return index < m_countSpriteBorder ? index : index % m_countSpriteBorder;
}

void ThemeEffects::LoadThemeRefecence(Platform::Camera* camera, Platform::Node* road) {
    if (m_themeCanvas != nullptr) m_themeCanvas->worldCamera = camera;
    m_road = road;
    m_countOfThemeEffect = static_cast<std::int32_t>(EffectLight.size());
    for (ThemeDisplay* display : EffectLight) display->InitReference(camera != nullptr ? &camera->GetNode() : nullptr);
}

void ThemeEffects::InitTheme() {
    // The count has to be set before the index is wrapped, or the wrap would use an old one.
    m_countSpriteBorder = static_cast<std::int32_t>(m_arraySpriteBlur.size());
    m_valueCurrentTheme = Platform::Random::Range(0, 3);
    m_indexStep = 0;
    m_indexChangeTheme = ParseIndexThemeToCountOfList(m_valueCurrentTheme);
    for (ThemeDisplay* display : EffectLight) {
        display->InitFirstColor(m_indexChangeTheme);
        display->SetParrentIsRoad(m_road);
    }
    const float length = SoundManager::Instance().SoundLength;
    const std::int32_t count = GameManager::Instance().RemoteConfigData().ThemeCountChangeColor;
    // One more part than changes, so that the last variant also gets its share: a 120-second song
    // with 3 changes has steps of 30 and changes after 30, 60 and 90 seconds.
    m_stepOfThemeEffect = count > 0 ? length / static_cast<float>(count + 1) : length;
}

bool ThemeEffects::ColourStep(float roadTime, float songLength) {
    // The negated comparisons also turn away a NaN time. A late frame takes one step, and the
    // following calls catch up.
    if (!(roadTime < songLength) || m_stepOfThemeEffect <= 0 ||
        !(roadTime > m_stepOfThemeEffect * static_cast<float>(m_indexStep + 1)))
        return false;
    ++m_valueCurrentTheme;
    m_indexChangeTheme = ParseIndexThemeToCountOfList(m_valueCurrentTheme);
    for (ThemeDisplay* display : EffectLight) display->StartChangeColor(m_indexChangeTheme);
    if (FxChangeTheme != nullptr) FxChangeTheme->Restart();
    ++m_indexStep;
    ++m_steps;
    return true;
}

void ThemeEffects::Update() {
    if (ThemeLevelLink::Playing()) ColourStep(ThemeLevelLink::Road(), SoundManager::Instance().SoundLength);
}

void ThemeEffects::SetBlurBorder() {
    if (m_imageBlur != nullptr && m_countSpriteBorder > 0) {
        Platform::Image* image = m_imageBlur;
        image->spriteName = Picture(m_arraySpriteBlur[static_cast<std::size_t>(
            ParseIndexThemeToCountOfList(m_valueCurrentTheme))]);
        // A flash still running would keep writing this image's colour and could hide it halfway
        // through the new one.
        Platform::Tween::KillTweensOf(*image);
        // Hidden between flashes: a clear picture over the whole screen still costs its pixels.
        image->SetEnabled(true);
        m_colorBorder = image->color;
        // Each flash starts from clear but keeps the image's own tint, since only the alpha
        // changes.
        m_colorBorder.a = 0;
        image->color = m_colorBorder;
        Platform::Color lit = m_colorBorder;
        lit.a = 1;
        // Up over m_timeBlur, down again over as long.
        Platform::Tween::Tint(*image, lit, m_timeBlur)
            .SetEase(Platform::Ease::Linear)
            .SetLoops(2, Platform::LoopType::Yoyo)
            .OnComplete([this, image] {
                m_colorBorder.a = 0;
                image->color = m_colorBorder;
                image->SetEnabled(false);
            });
    }
    for (ThemeDisplay* display : EffectLight) display->OnPlayerHitBox(m_indexChangeTheme);
}

void ThemeEffects::StartLightEffect() {
    const float duration = GameManager::Instance().RemoteConfigData().FerverTimeDuration;
    for (ThemeDisplay* display : EffectLight) {
        // Both calls go to one display before the next is reached, so a display whose
        // StartShowEffect needs the fever flag must stand after the one that sets it.
        display->ExcuteFerverTime(duration);
        display->StartShowEffect(m_indexChangeTheme);
    }
}

void ThemeEffects::StopLightEffect() {
    for (ThemeDisplay* display : EffectLight) display->StopFerverTime();
}

}  // namespace Quillfen::Corvala
