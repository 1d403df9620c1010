#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The home scene: the user bar (coins, shop, settings), the tab bar and the recycling song list.
class HomeSceneBuilder {
public:
    static constexpr float ListTop = 340;

    static void Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
