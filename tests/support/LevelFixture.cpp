/*
 * Gives tests empty scenes under build indices 0 to 4 and lets a test load one with its own
 * content.
 */
#include "support/LevelFixture.h"

namespace QuillfenTest {

void SceneFixture::SetUp() {
    for (int i = 0; i <= 4; ++i)
        Quillfen::Platform::SceneLoader::RegisterBuilder(i, "empty-" + std::to_string(i), [](Quillfen::Platform::Scene&) {});
}

Quillfen::Platform::Scene& SceneFixture::LoadTestScene(int buildIndex,
                                                       std::function<void(Quillfen::Platform::Scene&)> build) {
    using Quillfen::Platform::SceneLoader;
    // The builder has to be registered before the load, which looks the scene up by this index.
    SceneLoader::RegisterBuilder(buildIndex, "test-scene-" + std::to_string(buildIndex), std::move(build));
    SceneLoader::LoadScene(buildIndex);
    return *SceneLoader::ActiveScene();
}

}  // namespace QuillfenTest
