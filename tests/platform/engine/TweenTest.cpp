/*
 * Checks easing curves, curved paths and the tweens that use them to change nodes and UI looks
 * over time. A tween starts from a target and a length, is shaped by chained setters and then
 * advances only as frames are stepped, so a 0.5 s tween is half done after 15 frames. Finished
 * tweens are compared with their exact end value, midway ones with a tolerance. The tests also
 * cover what ends a tween: completion, killing or the loss of its node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/engine/CatmullRomPath.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

// Allows for the rounding that builds up when many frames of 1/60 s are added.
constexpr float kTol = 1e-3f;

void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Step(kFrame);
}

Node* NewNode(const char* name = "n") {
    return SceneLoader::ActiveScene()->CreateNode(name);
}

TEST(EasingTest, EveryCurveRunsFrom0To1) {
    // Walks the enum by number, so the curves must stay contiguous between these two. One placed
    // outside that range would go untested.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 0), 0, 1e-6);
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 1), 1, 1e-6);
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1},  {Ease::InBack, 0.5f, -0.08770f}, {Ease::OutBack, 0.5f, 1.08770f},
        {Ease::Linear, 1.5f, 1},  // clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4);
    }
}

TEST(TweenTest, MoveReachesItsTargetOnTimeAndCompletesOnce) {
    Node* n = NewNode();
    int completed = 0;
    // The linear ease is what puts the node at 3 after 30 of its 60 frames.
    Tween t = Tween::Move(*n, {6, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_NEAR(n->GetPosition().x, 3, kTol);
    EXPECT_TRUE(t.IsActive());
    Frames(30);
    EXPECT_EQ(n->GetPosition(), (Vector3{6, 0, 0}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // Further frames show that a finished tween does not run its callback again.
    Frames(5);
    EXPECT_EQ(completed, 1);
    t.SetEase(Ease::InQuad).Kill();  // a spent handle does nothing
}

TEST(TweenTest, AxisMovesLeaveTheOtherAxesToOthers) {
    Node* firework = NewNode();
    Tween::MoveAxis(*firework, Axis::Z, -20, 0.5f).SetEase(Ease::InCubic);
    Frames(15);
    // Moves x by hand while the tween drives z. A tween that wrote the whole position would put x
    // back to 0.
    firework->SetPosition({firework->GetPosition().x + 1, 0, firework->GetPosition().z});
    Frames(15);
    EXPECT_EQ(firework->GetPosition(), (Vector3{1, 0, -20}));
}

TEST(TweenTest, YoyoLoopsGoOutAndBackAndInfiniteLoopsRunUntilKilled) {
    Node* barrel = NewNode();
    // Two yoyo loops are one way out and one way back: scale 2 at frame 30, the starting scale
    // again at frame 60, and then the tween is gone.
    Tween::Scale(*barrel, {2, 2, 2}, 0.5f).SetEase(Ease::OutCubic).SetLoops(2, LoopType::Yoyo);
    Frames(30);
    EXPECT_NEAR(barrel->GetLocalScale().x, 2, kTol);
    Frames(30);
    EXPECT_EQ(barrel->GetLocalScale(), Vector3::One());
    EXPECT_EQ(Tween::ActiveCount(), 0u);

    Node* spinner = NewNode();
    Tween loop = Tween::LocalMove(*spinner, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    Frames(45);  // 1.5 loops: half way through the second
    EXPECT_NEAR(spinner->GetLocalPosition().x, 0.5f, kTol);
    // Another 10 s, or 20 loops, do not end it; only the kill below does.
    Frames(600);
    EXPECT_TRUE(loop.IsActive());
    EXPECT_EQ(Tween::KillTweensOf(*spinner), 1);
    EXPECT_FALSE(loop.IsActive());
}

TEST(TweenTest, TheStartValueIsReadAfterTheDelay) {
    auto* image = NewNode()->AddComponent<Image>();
    Tween::Fade(*image, 0, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    image->color = {1, 1, 1, 0.5f};  // set during the delay, as a digit's colour is
    Frames(15);
    EXPECT_NEAR(image->color.a, 0.5f, kTol);
    // The fade runs from the 0.5 found when the delay ended, so half way is 0.25. Had the start
    // been read when the tween was made, at alpha 1, this would be 0.5.
    Frames(15);
    EXPECT_NEAR(image->color.a, 0.25f, kTol);
    Frames(15);
    EXPECT_EQ(image->color.a, 0);
}

TEST(TweenTest, UnscaledTweensRunWhileTimeIsFrozen) {
    Node* scaled = NewNode();
    Node* unscaled = NewNode();
    Tween::LocalMove(*scaled, {1, 0, 0}, 0.5f);
    Tween::LocalMove(*unscaled, {1, 0, 0}, 0.5f).SetUnscaledTime();
    // Set after both tweens were made at normal speed, and the scaled one still does not move: the
    // scale counts as frames pass, not at creation.
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(scaled->GetLocalPosition().x, 0);
    EXPECT_EQ(unscaled->GetLocalPosition().x, 1);
}

TEST(TweenTest, PunchesSwingAndSettleBackAtTheStart) {
    Node* score = NewNode();
    score->SetLocalScale({2, 2, 2});
    float largest = 0, smallest = 10;
    Tween::PunchScale(*score, {0.1f, 0.1f, 0.1f}, 2.0f, 10, 1);
    // Stops one frame short of the 120 that make 2 s, so the extremes come from the swing, and the
    // exact return to the start is checked on its own afterwards.
    for (int i = 0; i < 119; ++i) {
        Runtime::Step(kFrame);
        largest = std::max(largest, score->GetLocalScale().x);
        smallest = std::min(smallest, score->GetLocalScale().x);
    }
    // The peak is the start plus the punch, 2 + 0.1.
    EXPECT_NEAR(largest, 2.1f, 0.01f);
    EXPECT_LT(smallest, 1.95f);  // elastic swings go back past the start
    Runtime::Step(kFrame);
    EXPECT_EQ(score->GetLocalScale(), (Vector3{2, 2, 2}));

    Node* key = NewNode();
    Tween::PunchPosition(*key, {0, 1, 0}, 0.2f, 10, 0);
    smallest = 10;
    // Twelve frames cover the full 0.2 s. The last one puts the node back at 0, so a smallest
    // value of 0 means that no frame went below it.
    for (int i = 0; i < 12; ++i) {
        Runtime::Step(kFrame);
        smallest = std::min(smallest, key->GetLocalPosition().y);
    }
    EXPECT_EQ(smallest, 0);  // no elasticity: never below the start
}

TEST(CatmullRomPathTest, PassesThroughItsPointsAtConstantSpeed) {
    CatmullRomPath path;
    path.Set({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 10);
    EXPECT_NEAR(path.Length(), 4, kTol);
    // The path is 4 long, so half way is x = 2. Going by point index, 0.5 would give the middle
    // point at x = 1.
    EXPECT_NEAR(path.Evaluate(0.5f).x, 2, 0.01f);  // by length, not by point index
    EXPECT_EQ(path.Evaluate(1), (Vector3{4, 0, 0}));

    path.Set({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, 10);
    float nearest = 10;
    for (int i = 0; i <= 100; ++i)
        nearest = std::min(nearest, Vector3::Distance(path.Evaluate(i / 100.0f), {2, 2, 0}));
    // The samples may fall slightly to either side of the middle point, so closeness is tested
    // rather than equality.
    EXPECT_LT(nearest, 0.05f);
}

TEST(TweenTest, PathFollowsTheCurveFromTheNodeToTheLastPoint) {
    Node* coin = NewNode();
    coin->SetPosition({0, 0, 0});
    int arrived = 0;
    // The first point repeats the start, as the coin trail's does.
    Tween::Path(*coin, {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        ++arrived;
    });
    // Half of the 12 frames at linear ease is half the length, which on this symmetric curve is
    // the middle point.
    Frames(6);
    EXPECT_NEAR(coin->GetPosition().x, 2, 0.05f);
    EXPECT_NEAR(coin->GetPosition().y, 2, 0.05f);
    Frames(6);
    EXPECT_EQ(coin->GetPosition(), (Vector3{4, 0, 0}));
    EXPECT_EQ(arrived, 1);
}

TEST(TweenTest, FadesAndTintsReachEveryKindOfLook) {
    Node* n = NewNode();
    auto* image = n->AddComponent<Image>();
    auto* text = n->AddComponent<Text>();
    auto* sprite = n->AddComponent<SpriteRenderer>();
    auto* group = n->AddComponent<CanvasGroup>();
    Tween::Fade(*image, 0, 0.1f);
    Tween::Fade(*text, 0.5f, 0.1f);
    Tween::Fade(*group, 0, 0.1f);
    Tween::Tint(*sprite, {1, 0, 0, 0.5f}, 0.1f).SetEase(Ease::OutBack);  // overshoot stays in range
    // Asks for 2 but ends at 1, as the fill amount stops at full.
    Tween::FillAmount(*image, 2, 0.1f);
    Frames(6);
    // A fade touches alpha alone; red, green and blue keep their 1.
    EXPECT_EQ(image->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(text->color.a, 0.5f);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(sprite->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(image->GetFillAmount(), 1);
}

TEST(TweenTest, FloatTweensWriteThroughTheSetter) {
    float value = 10;
    // The start comes from the getter, so half way from 10 to 20 is 15.
    Tween::Float([&] { return value; }, [&](float v) { value = v; }, 20, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(value, 15, kTol);
}

TEST(TweenTest, KillByTargetAndKillWithCompletion) {
    Node* n = NewNode();
    auto* image = n->AddComponent<Image>();
    int completed = 0;
    Tween::Scale(*n, {3, 3, 3}, 1);
    Tween::Fade(*image, 0, 1).OnComplete([&] { ++completed; });
    EXPECT_TRUE(Tween::IsTweening(*n));
    EXPECT_TRUE(Tween::IsTweening(*image));
    EXPECT_EQ(Tween::KillTweensOf(*n), 1);  // the node's own tweens only
    EXPECT_TRUE(Tween::IsTweening(*image));
    // With true, the tween jumps to its end value and runs its callback before it goes. The plain
    // kill above does neither, so the node keeps its scale.
    EXPECT_EQ(Tween::KillTweensOf(*image, true), 1);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(completed, 1);
    Frames(2);
    EXPECT_EQ(n->GetLocalScale(), Vector3::One());
}

TEST(TweenTest, DestroyingTheTargetsNodeEndsItsTweensWithoutCompletion) {
    Node* n = NewNode();
    auto* image = NewNode("child")->AddComponent<Image>();
    // The image now hangs below n, so destroying n takes away the targets of both tweens.
    image->GetNode().SetParent(n);
    int completed = 0;
    Tween::Move(*n, {1, 1, 1}, 1).OnComplete([&] { ++completed; });
    Tween::Fade(*image, 0, 1).OnComplete([&] { ++completed; });
    Frames(2);
    Node::Destroy(n);
    // Runs well past the 1 s length, so a completion that was still due would have been counted.
    Frames(120);  // under the address sanitizer a tween touching the gone node would be caught
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    EXPECT_EQ(completed, 0);
}

TEST(TweenTest, CompletionMayStartTheNextTween) {
    Tween::Reserve(4);  // slots made in advance are used like any other
    Node* n = NewNode();
    // The callback runs later, so it copies the pointer. The second tween gets its own full 6
    // frames, which is why y is still 0 when the first one ends.
    Tween::LocalMove(*n, {1, 0, 0}, 0.1f).OnComplete([n] { Tween::LocalMove(*n, {1, 5, 0}, 0.1f); });
    Frames(6);
    EXPECT_EQ(n->GetLocalPosition(), (Vector3{1, 0, 0}));
    Frames(6);
    EXPECT_EQ(n->GetLocalPosition(), (Vector3{1, 5, 0}));
}

TEST(TweenTest, KillingWithCompletionSparesTheTweensItsCallbacksStart) {
    Node* n = NewNode();
    // A pulse that restarts itself, as a looping effect built from callbacks does.
    std::function<void()> pulse = [&] { Tween::Scale(*n, {2, 2, 2}, 0.1f).OnComplete(pulse); };
    pulse();
    // Completing the first pulse runs its callback, which starts another on the same node. The new
    // one is neither counted nor killed; otherwise this call would chase its own restarts without
    // end.
    EXPECT_EQ(Tween::KillTweensOf(*n, true), 1);
    EXPECT_EQ(n->GetLocalScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(Tween::IsTweening(*n));
    // A plain kill runs no callback, so the chain stops here, before the pulse function it refers
    // to goes out of scope.
    Tween::KillTweensOf(*n);
}

TEST(TweenTest, AZeroLengthTweenEndsInItsFirstFrameEvenWhenLoopingForEver) {
    Node* n = NewNode();
    int completed = 0;
    // Endless loops of no length would never use up a frame's time, so the tween counts as
    // finished at once: it reaches the target and completes a single time.
    Tween::LocalMove(*n, {2, 0, 0}, 0).SetLoops(-1).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(n->GetLocalPosition().x, 2);
    EXPECT_EQ(completed, 1);
}

}  // namespace
