#pragma once

#include <cstdint>
#include <functional>

#include "core/Enums.h"
#include "core/SingletonMono.h"

namespace Quillfen {

// Every scene change of the game goes through here.
class QFSceneManager : public SingletonMono<QFSceneManager> {
public:
    using Action = std::function<void()>;

    // Build index of the active scene, updated at every change of the active scene.
    std::int32_t CurrentSceneSave = -1;
    // The scene the loading scene must open.
    std::int32_t NewTargetScene = -1;

    void LoadScene(SceneID scene);
    // Through the loading scene when loadAsync; the loading action stays stored until the next load.
    void LoadScene(SceneID scene, Action loadingAction, bool loadAsync);
    const Action& LoadingAction() const { return m_loadingAction; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::int32_t m_lastScene = -1;
    Action m_loadingAction;
    int m_sceneHandler = 0;
};

}  // namespace Quillfen
