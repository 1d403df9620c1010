#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Enums.h"
#include "core/SingletonMono.h"
#include "platform/engine/Routine.h"

namespace Quillfen::Platform {
struct AsyncLoad;
}

namespace Quillfen {

// Every scene change of the game goes through here.
class QFSceneManager : public SingletonMono<QFSceneManager> {
public:
    using Action = std::function<void()>;

    // Set up with the object; nothing assigns it at run time (the ads policy logs it).
    std::string CurrentSceneName;
    // Build index of the active scene, updated at every change of the active scene.
    std::int32_t CurrentSceneSave = -1;
    // The scene the loading scene must open.
    std::int32_t NewTargetScene = -1;

    // Build index of the active scene, asked from the engine.
    std::int32_t CurrentScene() const;
    // The scene's name, or none beyond the last scene.
    static std::optional<std::string> GetSceneName(std::int32_t buildIndex);

    void LoadScene(SceneID scene);
    // Through the loading scene when loadAsync; the loading action stays stored until the next load.
    void LoadScene(SceneID scene, Action loadingAction, bool loadAsync);
    const Action& LoadingAction() const { return m_loadingAction; }
    // Loads the named scene in the background and activates it once it is ready and at least
    // minTimeLoading seconds (scaled) have passed. False for a scene name that does not exist.
    bool LoadSceneAsync(const std::string& targetScene, float minTimeLoading);
    // The build index of the scene active when LoadScene was last called.
    std::int32_t LastScene() const { return m_lastScene; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Routine IELoadSceneAsync(Platform::AsyncLoad* load, float minTimeLoading);

    std::int32_t m_lastScene = -1;
    Action m_loadingAction;
    int m_sceneHandler = 0;
};

}  // namespace Quillfen
