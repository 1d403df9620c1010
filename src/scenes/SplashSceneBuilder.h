#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The splash scene: the game's title over the sky, the load bar, and the start-up component.
class SplashSceneBuilder {
public:
    static void Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
