/*
 * Performs scene changes and remembers what the loading scene needs: the target index and the
 * action to run first. LoadScene either opens a scene directly or parks the target in
 * NewTargetScene and opens the loading scene, which reads both back in its Start. LoadSceneAsync
 * bypasses that scene and leaves the stored action alone.
 */
#include "startup/QFSceneManager.h"

#include <utility>

#include "core/SceneRequest.h"
#include "online/TrackingManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace Quillfen {

using Platform::SceneLoader;

namespace {

// Lower layers open scenes through SceneRequest; this manager is the one that serves them.
const bool g_sceneRequestsServed = [] {
    // Instance() is called when a request arrives, not during this static initialisation, so the
    // manager need not exist yet.
    SceneRequest::Install({[](SceneID scene, SceneRequest::Action action, bool loadAsync) {
                               QFSceneManager::Instance().LoadScene(scene, std::move(action), loadAsync);
                           },
                           [] { return QFSceneManager::Instance().CurrentSceneSave; }});
    return true;
}();

}  // namespace

void QFSceneManager::Awake() {
    // Set by hand once, because the handler below hears only of later changes.
    CurrentSceneSave = SceneLoader::ActiveBuildIndex();
    m_sceneHandler = SceneLoader::AddSceneChangedHandler([this](Platform::Scene&) {
        CurrentSceneSave = SceneLoader::ActiveBuildIndex();
        // The new scene is the analytics' current screen.
        if (auto name = GetSceneName(CurrentSceneSave)) TrackingManager::Instance().SetCurrentScreen(*name);
    });
}

void QFSceneManager::OnDestroy() {
    SceneLoader::RemoveSceneChangedHandler(m_sceneHandler);
    SingletonMono::OnDestroy();
}

std::int32_t QFSceneManager::CurrentScene() const {
    return SceneLoader::ActiveBuildIndex();
}

std::optional<std::string> QFSceneManager::GetSceneName(std::int32_t buildIndex) {
    return SceneLoader::SceneName(buildIndex);
}

void QFSceneManager::LoadScene(SceneID scene) {
    LoadScene(scene, nullptr, false);
}

void QFSceneManager::LoadScene(SceneID scene, Action loadingAction, bool loadAsync) {
    m_lastScene = SceneLoader::ActiveBuildIndex();
    int target = static_cast<int>(scene);
    if (loadAsync) {
        // For MenuHome with loadAsync, NewTargetScene holds the index of MenuHome while the scene
        // opened now is LoadingScene.
        NewTargetScene = target;
        target = static_cast<int>(SceneID::LoadingScene);
    }
    // Stored before the load so that the loading scene finds it. A null action also replaces the
    // old one, which keeps earlier work from running again.
    m_loadingAction = std::move(loadingAction);
    SceneLoader::LoadScene(target);
}

bool QFSceneManager::LoadSceneAsync(const std::string& targetScene, float minTimeLoading) {
    const std::optional<int> index = SceneLoader::BuildIndexOf(targetScene);
    if (!index) return false;
    Platform::AsyncLoad* load = SceneLoader::LoadSceneAsync(*index);
    // Activation is held back until IELoadSceneAsync allows it; true therefore means that the load
    // was started, not that the scene is open.
    load->allowSceneActivation = false;
    StartRoutine(IELoadSceneAsync(load, minTimeLoading));
    return true;
}

Platform::Routine QFSceneManager::IELoadSceneAsync(Platform::AsyncLoad* load, float minTimeLoading) {
    float waited = 0;
    while (!load->isDone) {
        waited += Platform::Time::DeltaTime();
        // With a minimum of 1.5 s, a scene ready after 0.4 s still waits until 1.5 s have been
        // counted.
        if (load->progress >= 0.9f && waited >= minTimeLoading) load->allowSceneActivation = true;
        co_await Platform::NextFrame{};
    }
}

}  // namespace Quillfen
