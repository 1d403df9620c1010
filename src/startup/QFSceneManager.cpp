#include "startup/QFSceneManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Quillfen {

void QFSceneManager::Awake() {
    CurrentSceneSave = Platform::SceneLoader::ActiveBuildIndex();
    m_sceneHandler = Platform::SceneLoader::AddSceneChangedHandler(
        [this](Platform::Scene&) { CurrentSceneSave = Platform::SceneLoader::ActiveBuildIndex(); });
}

void QFSceneManager::OnDestroy() {
    Platform::SceneLoader::RemoveSceneChangedHandler(m_sceneHandler);
    SingletonMono::OnDestroy();
}

void QFSceneManager::LoadScene(SceneID scene) {
    LoadScene(scene, nullptr, false);
}

void QFSceneManager::LoadScene(SceneID scene, Action loadingAction, bool loadAsync) {
    m_lastScene = Platform::SceneLoader::ActiveBuildIndex();
    int target = static_cast<int>(scene);
    if (loadAsync) {
        NewTargetScene = target;
        target = static_cast<int>(SceneID::LoadingScene);
    }
    m_loadingAction = std::move(loadingAction);
    Platform::SceneLoader::LoadScene(target);
}

}  // namespace Quillfen
