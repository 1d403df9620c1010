#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen::Corvala {

// The result scene: the song, three stars, the score and the coins earned, the buttons home,
// replay and next song, and a list of songs to play next.
class ResultSceneBuilder {
public:
    static void Build(Platform::Scene& scene);
};

}  // namespace Quillfen::Corvala
