/*
 * Picks a theme name, loads its package or falls back to the default description, then builds the
 * theme and passes it to the level through the optional callbacks in m_level. Both outcomes go
 * through Apply, so the level is set up the same way for either. Building comes first because the
 * later steps need the theme it returns. The pool names live in TovikConfig, outside this object,
 * so they are saved before the pool is loaded and put back in OnDestroy.
 */
#include "themes/ChangeThemeController.h"

#include <algorithm>

#include "chart/TovikConfig.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "themes/ThemeBuilder.h"
#include "themes/ThemeEffects.h"
#include "themes/ThemeLevelLink.h"
#include "themes/ThemePackage.h"

namespace Quillfen::Corvala {

std::int32_t ChangeThemeController::ChooseTheme(std::int32_t themesId, std::int32_t count) {
    // With no themes the result is -1, which leaves the name empty and leads to the default theme
    // without a failure reason.
    if (count <= 0) return -1;
    if (themesId < 0 || themesId >= count) return Platform::Random::Range(0, count);
    return themesId;
}

void ChangeThemeController::ChangeThemeParameter(std::int32_t themesId) {
    m_failure.clear();
    m_pictureBytes = 0;
    std::string name;
    if (!ForcedTheme.empty()) {
        name = ForcedTheme;
        const auto at = std::find(ThemesName.begin(), ThemesName.end(), name);
        // A forced name missing from ThemesName gets number -1 but is still loaded by its name.
        m_valueCountOfTheme = at == ThemesName.end() ? -1 : static_cast<std::int32_t>(at - ThemesName.begin());
    } else {
        m_valueCountOfTheme = ChooseTheme(themesId, static_cast<std::int32_t>(ThemesName.size()));
        if (m_valueCountOfTheme >= 0) name = ThemesName[static_cast<std::size_t>(m_valueCountOfTheme)];
    }
    if (name.empty()) {
        Apply(m_default, "");
        return;
    }
    std::string reason;
    if (auto loaded = ThemePackage::Load(m_themeFoderPath, name, reason)) {
        m_pictureBytes = loaded->pictureBytes;
        Apply(loaded->description, loaded->path);
        return;
    }
    m_failure = reason;
    Platform::Log::Warning("theme: package \"" + m_themeFoderPath + "/" + name + "\" " + reason +
                           "; the level plays with the default theme");
    Apply(m_default, "");
}

void ChangeThemeController::Apply(const ThemeDescription& description, const std::string& packagePath) {
    ThemeBuilder::Input input;
    input.description = &description;
    input.packagePath = packagePath;
    input.parent = &GetNode();
    input.feverDisplay = m_level.feverDisplay;
    input.box = m_level.box;
    input.gate = m_level.gate;
    const ThemeBuilder::Output built = ThemeBuilder::Build(input);
    m_themeData = built.theme;
    // Without a built theme none of the hand-over below runs, and the pool names stay untouched.
    if (m_themeData == nullptr) return;
    m_mainTheme = &m_themeData->GetNode();
    if (m_level.setFeverEffects) m_level.setFeverEffects(built.feverEffects, built.feverX2Effects, built.border);
    if (m_level.setHitTheme) m_level.setHitTheme(m_themeData);
    // Saved just once: after a second Apply the current names could be the first theme's, and
    // restoring those would defeat the purpose.
    if (!m_namesTaken) {
        m_boxName = TovikConfig::BoxName;
        m_gateName = TovikConfig::ColorBoundary;
        m_fxNames = TovikConfig::ArrayFx;
        m_namesTaken = true;
    }
    if (m_level.loadPool) m_level.loadPool(m_themeData->ListTypeNotes, m_themeData->ListTypeVfxs);
    if (m_level.setFeverTheme) m_level.setFeverTheme(m_themeData);
    m_MainCamera = m_level.camera;
    m_themeData->LoadThemeRefecence(m_MainCamera, m_level.road);
    m_themeData->InitTheme();
    if (m_level.addResetSong) {
        ThemeEffects* theme = m_themeData;
        // The callback may outlive this controller, so it holds a weak reference: once OnDestroy
        // resets m_alive, the theme pointer is no longer used.
        std::weak_ptr<bool> alive = m_alive;
        m_level.addResetSong([theme, alive] {
            if (!alive.expired()) theme->ResetThemeIndex();
        });
    }
    if (m_level.setGunColors) m_level.setGunColors(m_themeData);
}

void ChangeThemeController::OnDestroy() {
    m_alive.reset();
    // The road time came from this level's spawner.
    ThemeLevelLink::RoadTime = nullptr;
    // The next level registers its own templates under the level's names, not this theme's.
    if (!m_namesTaken) return;
    TovikConfig::BoxName = m_boxName;
    TovikConfig::ColorBoundary = m_gateName;
    TovikConfig::ArrayFx = m_fxNames;
}

}  // namespace Quillfen::Corvala
