#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TypeObjectPooling.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectPool.h"
#include "themes/ThemeDescription.h"

namespace Quillfen::Platform {
class Camera;
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class BorderRoadManager;
class ThemeDisplay;
class ThemeEffects;

// Chooses the level's theme (the song's ThemesID, or at random), loads its package and hands it
// to the level: the hit handler's flash, the pool's templates, the fever bar, the camera and road,
// the gun's colours. A package that cannot be loaded gives the built-in theme instead, with one
// log line naming the package and the reason.
class ChangeThemeController : public Platform::Component {
public:
    // The level's side of the hand-over, set by the scene.
    struct Level {
        Platform::Camera* camera = nullptr;
        Platform::Node* road = nullptr;
        ThemeDisplay* feverDisplay = nullptr;
        Platform::ObjectPool::Builder box;
        Platform::ObjectPool::Builder gate;
        std::function<void(ThemeEffects*)> setHitTheme;
        std::function<bool(const std::vector<TypeObjectPooling>&, const std::vector<TypeObjectPooling>&)> loadPool;
        std::function<void(ThemeEffects*)> setFeverTheme;
        std::function<void(ThemeEffects*)> setGunColors;
        // Fever effects the level's fever display plays, and its road border.
        std::function<void(const std::vector<Platform::ParticleEffect*>&,
                           const std::vector<Platform::ParticleEffect*>&, BorderRoadManager*)>
            setFeverEffects;
        std::function<void(std::function<void()>)> addResetSong;
    };

    Platform::Camera* m_MainCamera = nullptr;
    std::string m_themeFoderPath = "Theme";
    std::vector<std::string> ThemesName;
    ThemeEffects* m_themeData = nullptr;
    Platform::Node* m_mainTheme = nullptr;
    std::int32_t m_valueCountOfTheme = -1;

    // A theme by name for every level, whatever the song says (authors trying a theme); empty:
    // the song's.
    static inline std::string ForcedTheme;

    void SetLevel(Level level) { m_level = std::move(level); }
    // The theme used when a package cannot be loaded.
    void SetDefaultTheme(ThemeDescription description) { m_default = std::move(description); }

    // Chooses, loads and hands over the theme; run once while the level scene is set up.
    void ChangeThemeParameter(std::int32_t themesId);

    // Why the chosen package was not used (empty when it was).
    const std::string& FailureReason() const { return m_failure; }
    // The decoded size of the loaded package's pictures, in bytes.
    std::size_t PictureBytes() const { return m_pictureBytes; }
    // The theme number for a song's ThemesID among `count` themes (-1 or out of range: at random).
    static std::int32_t ChooseTheme(std::int32_t themesId, std::int32_t count);

protected:
    void OnDestroy() override;

private:
    void Apply(const ThemeDescription& description, const std::string& packagePath);

    Level m_level;
    ThemeDescription m_default;
    std::string m_failure;
    std::size_t m_pictureBytes = 0;
    // The pool names before the theme renamed them, given back when the level goes.
    std::string m_boxName, m_gateName;
    std::vector<std::string> m_fxNames;
    bool m_namesTaken = false;
    // Cleared when the controller goes, so a song-reset callback left behind does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen::Corvala
