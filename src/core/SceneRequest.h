#pragma once

#include <cstdint>
#include <functional>

#include "core/Enums.h"

namespace Quillfen {

// The scene manager sits above the game's data layer, which still has to open the level and know
// which scene is up. It reaches the scene manager through this hook, installed by the manager
// itself, so the data layer includes nothing above it.
class SceneRequest {
public:
    using Action = std::function<void()>;
    struct Handler {
        std::function<void(SceneID, Action, bool)> load;
        std::function<std::int32_t()> current;
    };

    static void Install(Handler handler);
    // Opens the scene (through the loading scene when loadAsync) with the loading action.
    static void Load(SceneID scene, Action loadingAction, bool loadAsync);
    // The build index the scene manager last recorded, -1 before any.
    static std::int32_t CurrentScene();
};

}  // namespace Quillfen
