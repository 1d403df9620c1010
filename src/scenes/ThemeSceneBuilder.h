#pragma once

#include <string>
#include <vector>

#include "themes/ThemeDescription.h"

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

class ChangeThemeController;

// Dresses a built level scene in its theme: the theme controller with the packages in theme-number
// order, handed the level's camera, road, gun, hit handler, pool and fever bar, and the link the
// scenery reads the level through.
class ThemeSceneBuilder {
public:
    // The packages under "Theme", in the order of the songs' ThemesID.
    static const std::vector<std::string>& ThemesName();
    // The level's built-in look (its own road and pillars, the palette's colours): the theme of a
    // level whose package cannot be loaded.
    static ThemeDescription DefaultTheme();

    // Builds and loads the theme for the current song; returns the controller (nullptr when the
    // scene is not a level).
    static ChangeThemeController* Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
