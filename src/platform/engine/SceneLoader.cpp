/*
 * Keeps the registered scene builders and replaces the active scene, at once or at the end of a
 * frame. A request made while a frame, a scene change or a component callback is in progress is
 * stored and picked up by RunPending; asynchronous loads always take that path. A plain and an
 * asynchronous request displace each other, so the latest valid one counts. Nodes that must
 * survive scene changes live in a second, persistent scene that only a shutdown tears down.
 */
#include "platform/engine/SceneLoader.h"

#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Quillfen::Platform {
namespace {

struct Entry {
    std::string name;
    SceneLoader::Builder builder;
};

struct State {
    std::map<int, Entry> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    Node* persistentRoot = nullptr;
    std::optional<int> pendingIndex;
    AsyncLoad* pendingAsync = nullptr;
    bool pendingAsyncReady = false;
    bool pendingShutdown = false;
    bool changing = false;  // tearing down or building: further loads wait
    std::vector<std::unique_ptr<AsyncLoad>> asyncLoads;
    std::vector<std::pair<int, std::shared_ptr<SceneLoader::SceneChangedHandler>>> handlers;
    int nextHandler = 1;
};

// Never destroyed: tearing scenes down during static destruction would call into
// components whose subsystems are already gone. Shutdown is the clean way out.
State& S() {
    static auto* state = new State;
    return *state;
}

// Replacing a scene destroys its nodes, so it must not happen under code that may be running on
// one of them.
bool Deferred() {
    return Runtime::InFrame() || S().changing || ComponentRegistry::InCallback();
}

// A displaced load is reported as done and failed, so a caller polling isDone does not wait
// forever. Its progress stays at 0 or 0.9.
void DropPendingAsync() {
    auto& s = S();
    if (s.pendingAsync == nullptr) return;
    s.pendingAsync->failed = true;
    s.pendingAsync->isDone = true;
    s.pendingAsync = nullptr;
    s.pendingAsyncReady = false;
}

void NotifyChanged(Scene& scene) {
    // Because of the copy, a handler removed during the loop is still called this time, and one
    // added is first called at the next change.
    auto handlers = S().handlers;  // a handler may add or remove handlers
    for (auto& [id, handler] : handlers) {
        try {
            (*handler)(scene);
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in a scene-changed handler: ") + e.what());
        }
    }
}

void Activate(int buildIndex) {
    auto& s = S();
    // at() throws for an unknown index; LoadScene and LoadSceneAsync check HasBuilder before a
    // request gets this far.
    const Entry& entry = s.builders.at(buildIndex);
    s.changing = true;
    s.active.reset();  // the old scene's OnDisable/OnDestroy run before the new scene's Awake
    // reset() empties the pointer before it destroys the scene, so a teardown callback that asks
    // for ActiveScene gets a new empty one. This assignment replaces it.
    s.active = std::make_unique<Scene>(buildIndex, entry.name);
    SceneLoader::Builder builder = entry.builder;  // the builder may register builders
    try {
        if (builder) builder(*s.active);
    } catch (const std::exception& e) {
        // The partly built scene stays active, and the handlers are still told about it.
        Log::Error("building scene \"" + entry.name + "\" failed: " + e.what());
    }
    s.changing = false;
    NotifyChanged(*s.active);
}

void TearDownEverything() {
    auto& s = S();
    s.changing = true;
    s.pendingIndex.reset();
    DropPendingAsync();
    s.active.reset();
    s.persistentRoot = nullptr;
    s.persistent.reset();
    s.active.reset();  // in case persistent teardown asked for the active scene again
    // Ends the life of every AsyncLoad handed out so far, finished ones included.
    s.asyncLoads.clear();
    // A LoadScene from a teardown callback was stored because changing is set; it is dropped here.
    s.pendingIndex.reset();
    s.changing = false;
}

}  // namespace

// Registering an index again replaces its name and builder; a scene already built from it is not
// affected.
void SceneLoader::RegisterBuilder(int buildIndex, std::string name, Builder builder) {
    S().builders[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneLoader::HasBuilder(int buildIndex) {
    return S().builders.contains(buildIndex);
}

std::optional<std::string> SceneLoader::SceneName(int buildIndex) {
    auto it = S().builders.find(buildIndex);
    if (it == S().builders.end()) return std::nullopt;
    return it->second.name;
}

std::optional<int> SceneLoader::BuildIndexOf(std::string_view name) {
    // The map is ordered by index, so if two scenes share a name, the lowest index is returned.
    for (const auto& [index, entry] : S().builders) {
        if (entry.name == name) return index;
    }
    return std::nullopt;
}

void SceneLoader::LoadScene(int buildIndex) {
    auto& s = S();
    if (!HasBuilder(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Comes after the index check, so a request for an unknown scene leaves a pending load alone.
    DropPendingAsync();
    if (Deferred()) {
        s.pendingIndex = buildIndex;
        return;
    }
    s.pendingIndex.reset();
    Activate(buildIndex);
}

AsyncLoad* SceneLoader::LoadSceneAsync(int buildIndex) {
    auto& s = S();
    auto load = std::make_unique<AsyncLoad>();
    load->buildIndex = buildIndex;
    AsyncLoad* raw = load.get();
    s.asyncLoads.push_back(std::move(load));
    if (!HasBuilder(buildIndex)) {
        Log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
        raw->failed = true;
        raw->isDone = true;
        return raw;
    }
    DropPendingAsync();
    s.pendingIndex.reset();
    s.pendingAsync = raw;
    s.pendingAsyncReady = false;
    return raw;
}

void SceneLoader::RunPending() {
    auto& s = S();
    if (s.pendingShutdown) {
        s.pendingShutdown = false;
        TearDownEverything();
        return;
    }
    if (s.pendingIndex) {
        int index = *s.pendingIndex;
        // Cleared before Activate, so that a LoadScene made by the builder is kept for the next
        // frame and not wiped afterwards.
        s.pendingIndex.reset();
        Activate(index);
        return;
    }
    AsyncLoad* load = s.pendingAsync;
    if (load == nullptr) return;
    // The first visit only reports 0.9 and a later one activates, which gives the caller at least
    // one frame to see the load as ready. With allowSceneActivation false it stays pending and is
    // checked again each frame.
    if (!s.pendingAsyncReady) {
        s.pendingAsyncReady = true;
        load->progress = 0.9f;
        return;
    }
    if (!load->allowSceneActivation) return;
    // Cleared before Activate; otherwise a LoadScene made by the builder would mark this load as
    // failed.
    s.pendingAsync = nullptr;
    s.pendingAsyncReady = false;
    Activate(load->buildIndex);
    load->progress = 1.0f;
    load->isDone = true;
}

Scene* SceneLoader::ActiveScene() {
    auto& s = S();
    if (!s.active) s.active = std::make_unique<Scene>(-1, "");
    return s.active.get();
}

int SceneLoader::ActiveBuildIndex() {
    // Can create the empty scene as a side effect, and then gives -1.
    return ActiveScene()->BuildIndex();
}

Node* SceneLoader::PersistentRoot() {
    auto& s = S();
    if (s.persistentRoot == nullptr) {
        if (!s.persistent) s.persistent = std::make_unique<Scene>(-1, "Persistent");
        s.persistentRoot = s.persistent->CreateNode("PersistentRoot");
        s.persistentRoot->m_persistentRoot = true;
    }
    return s.persistentRoot;
}

void SceneLoader::MakePersistent(Node* node) {
    if (node == nullptr) return;
    Node* root = PersistentRoot();
    // The persistent root cannot become its own parent. Other nodes leave the active scene's
    // ownership, so replacing that scene no longer destroys them.
    if (node != root) node->SetParent(root, true);
}

int SceneLoader::AddSceneChangedHandler(SceneChangedHandler handler) {
    if (!handler) return 0;
    auto& s = S();
    int id = s.nextHandler++;
    s.handlers.emplace_back(id, std::make_shared<SceneChangedHandler>(std::move(handler)));
    return id;
}

void SceneLoader::RemoveSceneChangedHandler(int id) {
    std::erase_if(S().handlers, [id](const auto& h) { return h.first == id; });
}

void SceneLoader::Shutdown() {
    if (Deferred()) {
        // RunPending looks at this flag before the pending loads, so a shutdown wins over a load
        // requested in the same frame.
        S().pendingShutdown = true;
        return;
    }
    TearDownEverything();
}

}  // namespace Quillfen::Platform
