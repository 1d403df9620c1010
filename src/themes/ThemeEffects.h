#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TypeObjectPooling.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "themes/ThemeDescription.h"

namespace Quillfen::Platform {
class Camera;
class Canvas;
class Image;
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class ThemeDisplay;

// The loaded theme: its scenery displays, the templates and gun colours it gives the level, the
// hit flash, and the colour steps spread evenly over the song that every display follows.
class ThemeEffects : public Platform::Component {
public:
    // The moving road, given when the theme is loaded (the spawner controller's road).
    Platform::Node* m_road = nullptr;
    std::vector<ThemeDisplay*> EffectLight;
    Platform::ParticleEffect* FxChangeTheme = nullptr;
    std::vector<std::string> m_arraySpriteBlur;
    Platform::Image* m_imageBlur = nullptr;
    float m_timeBlur = 0.1f;
    Platform::Canvas* m_themeCanvas = nullptr;
    std::vector<std::int32_t> ListMainColorID;
    std::vector<TypeObjectPooling> ListTypeNotes;
    std::vector<TypeObjectPooling> ListTypeVfxs;
    std::vector<Platform::ParticleEffect*> EffectGunShootLoop;
    std::int32_t m_countOfThemeEffect = 0;
    std::int32_t m_countSpriteBorder = 0;
    std::int32_t m_valueCurrentTheme = 0;
    float m_stepOfThemeEffect = 100;
    std::int32_t m_indexStep = 0;
    std::int32_t m_indexChangeTheme = 0;
    Platform::Color m_colorBorder = Platform::Color::Clear();

    // What the package described (box colours and the rest), for the level's looks.
    ThemeDescription Description;
    // Where the package's pictures are ("Theme/<name>"); empty for the built-in theme.
    std::string PackagePath;

    void LoadThemeRefecence(Platform::Camera* camera, Platform::Node* road);
    void InitTheme();
    void StartLightEffect();
    void StopLightEffect();
    void SetBlurBorder();
    void ResetThemeIndex() { m_indexStep = 0; }
    std::int32_t ParseIndexThemeToCountOfList(std::int32_t index) const;
    // The colour step of a frame at that road time: at most one, when its time has come.
    bool ColourStep(float roadTime, float songLength);
    // The full resource name of a package picture.
    std::string Picture(const std::string& name) const;

    int ColourSteps() const { return m_steps; }

protected:
    void Update() override;

private:
    int m_steps = 0;
};

}  // namespace Quillfen::Corvala
