/*
 * Runs one frame as a fixed sequence of stages and keeps the hooks that belong to some of them.
 * Step advances a shared phase value along with the stages, which lets other code ask whether a
 * frame is in progress and put off its work. Hooks may be added or removed while hooks run, so the
 * list is compacted only when none are running.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace Quillfen::Platform {
namespace {

struct HookEntry {
    int id;
    Runtime::Stage stage;
    std::shared_ptr<Runtime::Hook> hook;  // shared: a hook may add hooks while it runs
};

struct State {
    std::vector<HookEntry> hooks;
    int nextId = 1;
    int running = 0;
    Runtime::Phase phase = Runtime::Phase::Idle;
};

State& S() {
    static auto* state = new State;
    return *state;
}

void RunHooks(Runtime::Stage stage) {
    auto& s = S();
    ++s.running;
    // Hooks added during this loop lie past count and wait for the next run of their stage. A Poll
    // hook added by an Input hook still runs in the same Step, because that stage comes later.
    const std::size_t count = s.hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (s.hooks[i].stage != stage || !s.hooks[i].hook) continue;
        // The copy keeps the function alive if the hook removes itself or if an added hook
        // reallocates the list.
        auto hook = s.hooks[i].hook;
        try {
            (*hook)();
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in a frame hook: ") + e.what());
        } catch (...) {
            Log::Error("unknown exception in a frame hook");
        }
    }
    --s.running;
    if (s.running == 0) std::erase_if(s.hooks, [](const HookEntry& h) { return !h.hook; });
}

}  // namespace

void Runtime::Step(float dt) {
    auto& s = S();
    if (s.phase != Phase::Idle) {
        Log::Error("Runtime::Step called from inside a frame; ignored");
        return;
    }
    // Resets the phase on every exit, an exception leaving a stage included; otherwise each later
    // Step would be refused as nested.
    struct BackToIdle {
        ~BackToIdle() { S().phase = Phase::Idle; }
    } backToIdle;
    Time::BeginFrame(dt);
    s.phase = Phase::Input;
    RunHooks(Stage::Input);
    s.phase = Phase::Poll;
    MainThreadQueue::RunPending();
    RunHooks(Stage::Poll);
    s.phase = Phase::Update;
    ComponentRegistry::RunUpdate();
    s.phase = Phase::Routines;
    RoutineScheduler::RunTimed();
    s.phase = Phase::LateUpdate;
    ComponentRegistry::RunLateUpdate();
    s.phase = Phase::Physics;
    RunHooks(Stage::Physics);
    s.phase = Phase::Tweens;
    RunHooks(Stage::Tweens);
    s.phase = Phase::EndOfFrame;
    RoutineScheduler::RunEndOfFrame();
    s.phase = Phase::Destruction;
    Node::DestroyPending();
    // The phase is still not Idle here, so a LoadScene called by a scene builder waits for the end
    // of the next frame.
    s.phase = Phase::SceneLoad;
    SceneLoader::RunPending();
}

int Runtime::AddHook(Stage stage, Hook hook) {
    if (!hook) return 0;
    auto& s = S();
    int id = s.nextId++;
    s.hooks.push_back({id, stage, std::make_shared<Hook>(std::move(hook))});
    return id;
}

void Runtime::RemoveHook(int id) {
    auto& hooks = S().hooks;
    for (auto& h : hooks) {
        if (h.id == id) h.hook.reset();
    }
    // While hooks run, the emptied entry stays so that the indices in RunHooks hold. The 0
    // returned for an empty hook matches no entry, as ids start at 1.
    if (S().running == 0) std::erase_if(hooks, [](const HookEntry& h) { return !h.hook; });
}

long Runtime::FrameCount() {
    return Time::FrameCount();
}

Runtime::Phase Runtime::CurrentPhase() {
    return S().phase;
}

}  // namespace Quillfen::Platform
