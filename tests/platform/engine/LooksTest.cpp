/*
 * Checks the time-driven visual components by stepping whole frames and reading their state back.
 * The expectations count a frame as 1/60 s, so durations turn into frame counts, such as 15 frames
 * for 0.25 s. Deactivating a node hides its renderer, clears its particles and sends its animation
 * back to the default state.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TrailEffect.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Step(kFrame);
}

Node* NewNode() {
    return SceneLoader::ActiveScene()->CreateNode("look");
}

TEST(LooksTest, RenderersAreShownWhileEnabledAndActive) {
    Node* n = NewNode();
    auto* mesh = n->AddComponent<MeshRenderer>();
    EXPECT_TRUE(mesh->IsShown());
    mesh->SetEnabled(false);
    EXPECT_FALSE(mesh->IsShown());
    mesh->SetEnabled(true);
    n->SetActive(false);
    EXPECT_FALSE(mesh->IsShown());
}

TEST(LooksTest, AParticleEffectPlaysForItsDurationAndFadesForItsLifetime) {
    auto* fx = NewNode()->AddComponent<ParticleEffect>();
    fx->duration = 0.5f;
    fx->startLifetime = 0.5f;
    fx->Play();
    Frames(15);
    fx->Play();  // already playing: goes on
    EXPECT_EQ(fx->PlayCount(), 1);
    // 15 + 16 = 31 frames is just past the 30 that make 0.5 s, so playing has stopped. The last
    // particles live another 0.5 s, to about frame 60, and the 30 frames below reach 61.
    Frames(16);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->IsAlive());
    Frames(30);
    EXPECT_FALSE(fx->IsAlive());

    fx->looping = true;
    fx->Restart();
    // 120 frames are 2 s, four times the duration, so only looping keeps the effect playing.
    Frames(120);
    EXPECT_TRUE(fx->IsPlaying());
    fx->GetNode().SetActive(false);  // hiding clears it
    EXPECT_FALSE(fx->IsAlive());
}

TEST(LooksTest, AnimationStatesPlayFromTheStartAndStopAtTheirEndUnlessLooping) {
    auto* anim = NewNode()->AddComponent<AnimationPlayer>();
    anim->AddState("Idle", 1, true);
    anim->AddState("Burst", 0.5f);
    EXPECT_EQ(anim->CurrentState(), "Idle");  // the first state is the default one
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(anim->Play("Burst"));
    Frames(15);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-3);
    // 45 frames overshoot the 30-frame state; the normalized time is held at exactly 1.
    Frames(30);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->NormalizedTime(), 1);
    anim->GetNode().SetActive(false);
    anim->GetNode().SetActive(true);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(anim->StateTime(), 0);
}

TEST(LooksTest, ATrailKeepsTheRecentPositionsOfItsNode) {
    Node* n = NewNode();
    auto* trail = n->AddComponent<TrailEffect>();
    trail->time = 0.1f;
    for (int i = 0; i < 12; ++i) {
        n->SetPosition({static_cast<float>(i), 0, 0});
        Runtime::Step(kFrame);
    }
    // Points are stored newest first, and one aged exactly 0.1 s still counts, which leaves x = 11
    // down to 5.
    ASSERT_EQ(trail->PointCount(), 7u);  // ages 0 to 6/60 s
    EXPECT_EQ(trail->GetPoint(0).position.x, 11);
    EXPECT_EQ(trail->GetPoint(6).position.x, 5);
    trail->emitting = false;
    // Without new points the old ones age out: 10 frames exceed the 0.1 s kept.
    Frames(10);
    EXPECT_EQ(trail->PointCount(), 0u);
    trail->emitting = true;
    Frames(3);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);
}

}  // namespace
