#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The home scene: the coins at the top and a scrolling list of the catalogue's songs, each with a
// play button.
class HomeSceneBuilder {
public:
    static void Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
