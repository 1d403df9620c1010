/*
 * Checks when routines resume, in which stage of a frame, and what ends them. The fixture gives
 * each test a node with one owner component. Routines started on it call Mark, which stamps an
 * entry with frame number and stage, so comparing one list proves both order and timing. Time
 * moves only when a test steps frames. The recorders write their lifecycle calls to a separate
 * journal, which keeps those out of the expected lists.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "Recorder.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

// Marks when a routine frame is destroyed, so stopping can be seen to free it.
struct Alive {
    // The flag is borrowed and must outlive the routine's frame, because the destructor writes to
    // it.
    explicit Alive(bool* flag) : flag(flag) { *flag = true; }
    ~Alive() { *flag = false; }
    bool* flag;
};

// Names the stage for Mark. LateUpdate falls into the default branch, which is why its marks read
// "other" in the expected lists.
const char* PhaseName() {
    switch (Runtime::CurrentPhase()) {
        case Runtime::Phase::Idle:
            return "idle";
        case Runtime::Phase::Update:
            return "update";
        case Runtime::Phase::Routines:
            return "routines";
        case Runtime::Phase::EndOfFrame:
            return "end";
        default:
            return "other";
    }
}

// Members are public because the lambdas in a case table reach node and owner through a
// RoutineTest reference, which protected access would not allow from a derived test class.
class RoutineTest : public ::testing::Test {
public:
    // Also called directly by the test that loops over ways to stop, to get a new node and owner
    // for each case. The journals are not cleared here.
    void SetUp() override {
        node = SceneLoader::ActiveScene()->CreateNode("owner");
        owner = node->AddComponent<Recorder>("o", &lifecycle);
    }
    // An entry such as "next@1:routines" was made in frame 1, during the routines stage.
    void Mark(const std::string& what) {
        journal.push_back(what + "@" + std::to_string(Runtime::FrameCount()) + ":" + PhaseName());
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) Runtime::Step(kFrame);
    }

    // The length is a coroutine parameter, so it is copied into the routine's frame and outlives
    // the call.
    Routine IEWaitSeconds(float seconds) {
        co_await WaitForSeconds(seconds);
        Mark("scaled");
    }
    Routine IEWaitRealtime(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        Mark("realtime");
    }

    Journal lifecycle;
    Journal journal;
    Node* node = nullptr;
    Recorder* owner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    // The captures of a coroutine lambda live in the lambda object, not in the routine's frame.
    // Keeping the lambda in a local that outlasts the routine is therefore required; calling a
    // temporary lambda would leave the captures dangling after the first wait.
    auto routine = [this]() -> Routine {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
        co_await NextFrame();
        Mark("after");
    };
    // The body runs up to its first co_await before StartRoutine returns, hence "begin" in frame 0
    // while the runtime is idle.
    RoutineHandle handle = owner->StartRoutine(routine());
    EXPECT_TRUE(owner->IsRoutineRunning(handle));
    StepFrames(2);
    EXPECT_EQ(journal, (Journal{"begin@0:idle", "next@1:routines", "after@2:routines"}));
    EXPECT_FALSE(owner->IsRoutineRunning(handle));
}

TEST_F(RoutineTest, SecondsFollowTimeScaleAndRealtimeDoesNot) {
    struct Case {
        float timeScale;
        int scaledFrame;  // frame in which the 0.5 s scaled wait ends; 0 = never within 90
    };
    // At 1/60 s a frame, 0.5 s takes 30 frames. Half speed doubles that to 60, double speed halves
    // it to 15, and at scale 0 the scaled clock stands still.
    for (const Case c : {Case{1.0f, 30}, Case{0.5f, 60}, Case{2.0f, 15}, Case{0.0f, 0}}) {
        journal.clear();
        Time::SetTimeScale(c.timeScale);
        // The frame counter runs on from case to case, so expected frames are offsets from this
        // start.
        long start = Runtime::FrameCount();
        owner->StartRoutine(IEWaitSeconds(0.5f));
        owner->StartRoutine(IEWaitRealtime(0.5f));
        StepFrames(90);
        owner->StopAllRoutines();
        Journal expected;
        // Builds the list in firing order. The realtime wait ends at frame 30, so a scaled wait
        // goes before it when it ends by then and after it otherwise. Scale 2 gives scaled 15,
        // realtime 30; scale 0.5 gives realtime 30, scaled 60. At scale 1 both end in frame 30 and
        // the one started first comes first.
        if (c.scaledFrame != 0 && c.scaledFrame <= 30) {
            expected.push_back("scaled@" + std::to_string(start + c.scaledFrame) + ":routines");
        }
        expected.push_back("realtime@" + std::to_string(start + 30) + ":routines");
        if (c.scaledFrame > 30)
            expected.push_back("scaled@" + std::to_string(start + c.scaledFrame) + ":routines");
        EXPECT_EQ(journal, expected) << "time scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, NonsenseWaitLengthsEndAtTheNextRoutinesStage) {
    // Negative and NaN lengths must neither hang nor finish inside StartRoutine. All four routines
    // resume in frame 1, in the order they were started.
    for (float seconds : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        owner->StartRoutine(IEWaitSeconds(seconds));
        owner->StartRoutine(IEWaitRealtime(seconds));
    }
    StepFrames(1);
    EXPECT_EQ(journal, (Journal{"scaled@1:routines", "realtime@1:routines", "scaled@1:routines",
                                "realtime@1:routines"}));
}

TEST_F(RoutineTest, WaitStartedInUpdateEndsInTheRoutinesStage) {
    owner->onUpdate = [this](Recorder& self) {
        // Update comes before the routines stage, so a zero wait begun here ends in the same
        // frame, ahead of LateUpdate.
        if (Runtime::FrameCount() == 1) self.StartRoutine(IEWaitSeconds(0.0f));
        Mark("update");
    };
    owner->onLateUpdate = [this](Recorder&) { Mark("late"); };
    StepFrames(2);
    EXPECT_EQ(journal, (Journal{"update@1:update", "scaled@1:routines", "late@1:other", "update@2:update",
                                "late@2:other"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    auto routine = [this]() -> Routine {
        co_await EndOfFrame();
        Mark("end");
        co_await EndOfFrame();  // from the end-of-frame stage: the next frame's
        Mark("end again");
    };
    // The routine starts during Update of frame 1, so its first wait ends in that same frame, once
    // LateUpdate has left its mark.
    owner->onUpdate = [&](Recorder& self) {
        if (Runtime::FrameCount() == 1) self.StartRoutine(routine());
    };
    owner->onLateUpdate = [this](Recorder&) { Mark("late"); };
    StepFrames(2);
    EXPECT_EQ(journal, (Journal{"late@1:other", "end@1:end", "late@2:other", "end again@2:end"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool ready = false;
    int checks = 0;
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return ready;
        });
        Mark("until");
        co_await WaitWhile([&] { return ready; });
        Mark("while");
    };
    owner->StartRoutine(routine());
    StepFrames(3);
    ready = true;
    StepFrames(2);
    ready = false;
    StepFrames(1);
    // The condition is not tested when the wait begins: it fails in frames 1 to 3 and passes in
    // frame 4, which makes four checks. WaitWhile starts in frame 4, holds through frame 5 and
    // lets go in frame 6, when ready is false again.
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(journal, (Journal{"until@4:routines", "while@6:routines"}));
}

TEST_F(RoutineTest, NestedRoutinesRunToCompletionAndPassExceptionsUp) {
    // The argument selects the kind of child: 0 never suspends, 1 waits a frame, and 2 waits two
    // frames and then throws.
    auto child = [this](int frames) -> Routine {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Mark("child");
        if (frames == 2) throw std::runtime_error("child failed");
    };
    auto parent = [&]() -> Routine {
        Mark("parent begins");
        co_await child(0);  // never waits: continues at once
        co_await child(1);
        try {
            co_await child(2);
        } catch (const std::runtime_error&) {
            Mark("caught");
        }
        Mark("parent ends");
    };
    RoutineHandle handle = owner->StartRoutine(parent());
    StepFrames(4);
    // child(1) takes frame 1 and child(2) takes frames 2 and 3. The exception is caught within
    // frame 3, so no frame is lost between a child's end and the parent going on.
    EXPECT_EQ(journal, (Journal{"parent begins@0:idle", "child@0:idle", "child@1:routines",
                                "child@3:routines", "caught@3:routines", "parent ends@3:routines"}));
    EXPECT_FALSE(owner->IsRoutineRunning(handle));
}

TEST_F(RoutineTest, StoppingFreesTheFramesOfNestedRoutines) {
    bool outerAlive = false;
    bool innerAlive = false;
    auto inner = [&]() -> Routine {
        // The guard is a local in the routine's frame, so stopping must destroy that frame for the
        // flag to drop. The 100 s wait cannot run out during the test.
        Alive alive(&innerAlive);
        co_await WaitForSeconds(100);
    };
    auto outer = [&]() -> Routine {
        Alive alive(&outerAlive);
        co_await inner();
        Mark("never");
    };
    RoutineHandle handle = owner->StartRoutine(outer());
    StepFrames(1);
    EXPECT_TRUE(outerAlive && innerAlive);
    // The handle names the outer routine only, yet the inner one it awaits has to be freed with
    // it.
    owner->StopRoutine(handle);
    EXPECT_FALSE(outerAlive);
    EXPECT_FALSE(innerAlive);
    EXPECT_FALSE(owner->IsRoutineRunning(handle));
    owner->StopRoutine(handle);  // ended already: nothing happens
    // A default handle refers to no routine and is ignored.
    owner->StopRoutine({});
    StepFrames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RoutineTest, OnlyTheOwnerStopsItsRoutine) {
    Recorder* other = node->AddComponent<Recorder>("x", &lifecycle);
    RoutineHandle handle = owner->StartRoutine(IEWaitSeconds(1));
    // A routine belongs to the component that started it. Sharing a node with the owner gives the
    // other component no hold on it.
    other->StopRoutine(handle);
    EXPECT_TRUE(owner->IsRoutineRunning(handle));
    EXPECT_FALSE(other->IsRoutineRunning(handle));
    other->StopAllRoutines();
    EXPECT_TRUE(owner->IsRoutineRunning(handle));
}

TEST_F(RoutineTest, DisablingDeactivatingOrDestroyingStopsRoutines) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&)> act;
    };
    const Case cases[] = {
        {"disable", [](RoutineTest& t) { t.owner->SetEnabled(false); }},
        {"deactivate parent",
         [](RoutineTest& t) {
             Node* parent = SceneLoader::ActiveScene()->CreateNode("parent");
             t.node->SetParent(parent);
             parent->SetActive(false);
         }},
        {"destroy", [](RoutineTest& t) { Node::Destroy(t.node); }},
    };
    for (const auto& c : cases) {
        SetUp();
        bool alive = false;
        auto routine = [&]() -> Routine {
            Alive guard(&alive);
            for (;;) {
                co_await NextFrame();
                Mark("tick");
            }
        };
        RoutineHandle handle = owner->StartRoutine(routine());
        StepFrames(1);
        c.act(*this);
        // The extra step leaves room for work done at a frame's end, such as removing a destroyed
        // node, before the flag is checked.
        StepFrames(1);
        EXPECT_FALSE(alive) << c.name;
        // After "destroy" the owner is gone and must not be asked. The string_view makes this a
        // comparison of text rather than of pointers.
        if (std::string_view(c.name) != "destroy") {
            EXPECT_FALSE(owner->IsRoutineRunning(handle)) << c.name;
        }
        // Drops the ticks made before the stop, so whatever appears from here on would come from a
        // routine that survived.
        journal.clear();
        StepFrames(2);
        EXPECT_TRUE(journal.empty()) << c.name;
    }
}

TEST_F(RoutineTest, ReactivationDoesNotRestartRoutinesAndStartIsRefusedWhileInactive) {
    owner->StartRoutine(IEWaitSeconds(0.1f));
    node->SetActive(false);
    // A refused start returns an invalid handle rather than queueing the routine for later.
    EXPECT_FALSE(owner->StartRoutine(IEWaitSeconds(0.1f)).IsValid());
    node->SetActive(true);
    // Ten frames are more than the 6 that 0.1 s needs, so either routine would have left a mark
    // had it survived.
    StepFrames(10);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RoutineTest, RoutineMayStopItselfAndStartOthers) {
    auto self = [&]() -> Routine {
        Mark("start");
        // Stops the routine that is running this line as well. It is not cut off here: it goes on
        // to its next co_await and is not resumed from there.
        owner->StopAllRoutines();
        Mark("runs on until its next wait");
        co_await NextFrame();
        Mark("never");
    };
    auto spawner = [&]() -> Routine {
        co_await NextFrame();
        // The new routine runs inside this call and stops all of the owner's routines, the spawner
        // included, so the spawner's last mark is not reached.
        owner->StartRoutine(self());
        co_await NextFrame();
        Mark("never either");
    };
    owner->StartRoutine(spawner());
    StepFrames(3);
    EXPECT_EQ(journal, (Journal{"start@1:routines", "runs on until its next wait@1:routines"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle bad = owner->StartRoutine(failing());
    // 0.05 s is 3 frames, so this routine is still waiting when the other one throws in frame 1.
    RoutineHandle good = owner->StartRoutine(IEWaitSeconds(0.05f));
    StepFrames(4);
    EXPECT_FALSE(owner->IsRoutineRunning(bad));
    EXPECT_FALSE(owner->IsRoutineRunning(good));
    EXPECT_EQ(journal, (Journal{"scaled@3:routines"}));
}

}  // namespace
