#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The game's five scenes by build index: SplashScreen (0), MenuHome (1), MainGame (2, the level
// with its looks), GameResult (3) and LoadingScene (4).
class GameScenes {
public:
    // Registers every builder with the scene loader; safe to call again.
    static void Register();
    static void BuildLevelWithLooks(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
