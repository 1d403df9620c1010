/*
 * Checks the frame loop itself: the order of stages within a step, adding and removing hooks,
 * nested steps, and the clocks that a step drives. The tests call Runtime::Step with chosen
 * lengths and then read a journal, counters or Time. Expected frame counts and clock totals are
 * absolute, so they rely on a runtime that starts from zero in each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Recorder.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

TEST(RuntimeTest, StepRunsTheStagesInOrder) {
    Journal journal;
    // Each hook holds its own copy of the label but refers to the shared journal, which must
    // outlive the steps that run the hook.
    auto note = [&](const char* what) { return [&journal, what] { journal.push_back(what); }; };
    // Added out of order on purpose: the stage, not the registration, decides.
    Runtime::AddHook(Runtime::Stage::Tweens, note("tweens"));
    Runtime::AddHook(Runtime::Stage::Physics, note("physics"));
    Runtime::AddHook(Runtime::Stage::Poll, note("poll"));
    Runtime::AddHook(Runtime::Stage::Input, note("input"));
    SceneLoader::RegisterBuilder(3, "Next", [&](Scene&) { journal.push_back("scene load"); });

    auto routine = [&]() -> Routine {
        co_await NextFrame();
        journal.push_back("routine");
        co_await EndOfFrame();
        journal.push_back("end of frame");
    };
    auto* r = SceneLoader::ActiveScene()->CreateNode("n")->AddComponent<Recorder>("c", &journal);
    r->StartRoutine(routine());
    MainThreadQueue::Post(note("queue"));
    // Both requests are made in Update but carried out at the frame's end, the destroy before the
    // load.
    r->onUpdate = [](Recorder& self) {
        Node::Destroy(&self.GetNode());
        SceneLoader::LoadScene(3);
    };
    // Drops the Awake and OnEnable entries made during setup, so the list covers one frame only.
    journal.clear();

    Runtime::Step(kFrame);
    // There is no "c.LateUpdate": a node destroyed in Update misses that call. Its routine still
    // resumes twice in the same frame, since the teardown comes after the end-of-frame stage.
    EXPECT_EQ(journal, (Journal{"input", "queue", "poll", "c.Start", "c.Update", "routine", "physics",
                                "tweens", "end of frame", "c.OnDisable", "c.OnDestroy", "scene load"}));
    EXPECT_EQ(Runtime::FrameCount(), 1);
    EXPECT_FALSE(Runtime::InFrame());
}

TEST(RuntimeTest, HooksCanBeRemovedEvenFromInsideAHook) {
    int first = 0, second = 0;
    // Captured by reference and filled in after the first hook is added. The hook reads it only
    // when a step runs.
    int secondId = 0;
    int firstId = Runtime::AddHook(Runtime::Stage::Poll, [&] {
        ++first;
        // Removes the second hook before its turn in the stage being run, so it is skipped in this
        // very step.
        Runtime::RemoveHook(secondId);
    });
    secondId = Runtime::AddHook(Runtime::Stage::Poll, [&] { ++second; });
    // An empty callback gets the id 0.
    EXPECT_EQ(Runtime::AddHook(Runtime::Stage::Poll, nullptr), 0);
    Runtime::Step(kFrame);
    Runtime::RemoveHook(firstId);
    Runtime::Step(kFrame);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(RuntimeTest, StepInsideAFrameIsIgnored) {
    int hooks = 0;
    Runtime::AddHook(Runtime::Stage::Input, [&] {
        ++hooks;
        // The nested call returns without running a stage or counting a frame. If it ran the
        // stages, this hook would call itself without end.
        Runtime::Step(kFrame);
    });
    Runtime::Step(kFrame);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(Runtime::FrameCount(), 1);
}

TEST(TimeTest, ClocksFollowFramesAndTimeScale) {
    Runtime::Step(0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    // The next frame lasts 0.5 s but counts as 0.25 s of scaled time, giving totals of 0.75 s
    // scaled and 1.0 s unscaled.
    Time::SetTimeScale(0.5f);
    Runtime::Step(0.5f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.75f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 1.0f);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_GE(Time::RealtimeSinceStartup(), 0.0f);
    EXPECT_LT(Time::RealtimeSinceStartup(), 60.0f);  // wall clock, not the stepped one
}

TEST(TimeTest, BadValuesAreContained) {
    struct Case {
        float dt;
        float expectedDelta;
    };
    // Bad lengths count as 0. A single NaN or infinity added to a running total would spoil the
    // clock for good.
    for (const Case c : {Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                         Case{std::numeric_limits<float>::infinity(), 0.0f}}) {
        Runtime::Step(c.dt);
        EXPECT_EQ(Time::UnscaledDeltaTime(), c.expectedDelta) << c.dt;
    }
    EXPECT_EQ(Time::UnscaledTime(), 0.0f);
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The scale is capped at 100, just as the negative value above was raised to 0.
    Time::SetTimeScale(1e9f);
    EXPECT_EQ(Time::TimeScale(), 100.0f);
}

}  // namespace
