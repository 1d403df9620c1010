#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

class Node;
class Scene;

// A background scene load. Stays valid until SceneLoader::Shutdown.
struct AsyncLoad {
    float progress = 0;                // 0 when requested, 0.9 once ready, 1 when active
    bool allowSceneActivation = true;  // false holds a ready load at 0.9
    bool isDone = false;               // activated, or failed
    bool failed = false;               // unknown build index, or superseded by another load
    int buildIndex = -1;
};

// Scenes by build index: each index maps to a builder that fills a fresh Scene.
// Loading a scene tears the active one down (OnDisable/OnDestroy of everything in it), then
// builds the new one. Nodes below PersistentRoot() live for the whole process.
class SceneLoader {
public:
    using Builder = std::function<void(Scene&)>;
    using AsyncLoad = Quillfen::Platform::AsyncLoad;
    // Called after every change of the active scene, with the new scene.
    using SceneChangedHandler = std::function<void(Scene&)>;

    static void RegisterBuilder(int buildIndex, std::string name, Builder builder);
    static bool HasBuilder(int buildIndex);
    static std::optional<std::string> SceneName(int buildIndex);
    static std::optional<int> BuildIndexOf(std::string_view name);

    // Replaces the active scene at the end of the current frame (at once when called between
    // frames from outside component code; from a component callback between frames, at the end
    // of the next frame). The last request wins; an unknown index is an error and changes nothing.
    static void LoadScene(int buildIndex);
    // The load becomes ready (progress 0.9) at the end of the next frame and is activated at the
    // end of a later frame in which allowSceneActivation is true; then progress is 1 and isDone.
    // Never returns nullptr: an unknown index gives a load that is done and failed.
    static AsyncLoad* LoadSceneAsync(int buildIndex);

    // Never nullptr: before the first load it is an empty scene with build index -1. The pointer
    // (like every Node* in the scene) is valid until the next scene change.
    static Scene* ActiveScene();
    static int ActiveBuildIndex();
    static Node* PersistentRoot();
    // Moves a node (and its children) below the persistent root.
    static void MakePersistent(Node* node);

    static int AddSceneChangedHandler(SceneChangedHandler handler);
    static void RemoveSceneChangedHandler(int id);

    // Tears down the active scene and everything persistent and forgets pending loads
    // (builders and handlers stay registered). Inside a frame (or a component callback) it happens at the end
    // of the frame.
    static void Shutdown();

private:
    friend class Runtime;
    // The scene-load stage at the end of a frame.
    static void RunPending();
};

}  // namespace Quillfen::Platform
