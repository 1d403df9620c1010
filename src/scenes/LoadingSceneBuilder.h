#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The loading scene: the song about to play, a percentage bar, a cancel button while music
// downloads, and the failure panel with the reason, retry and home.
class LoadingSceneBuilder {
public:
    static void Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
