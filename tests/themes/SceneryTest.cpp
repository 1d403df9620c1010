/*
 * Checks how the scenery beside the road fades, moves and lights up. Time passes only when a test
 * steps the runtime in frames of 1/60 s or calls Move itself, so frame counts stand for exact
 * moments: 30 frames are half a second. The fixture supplies an empty scene and makes the level
 * count as playing, and each test builds the nodes and links between components that it needs.
 */
#include <gtest/gtest.h>

#include "chart/GameLayerConfig.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "support/LevelFixture.h"
#include "themes/ChangeBorderOnHitManager.h"
#include "themes/ChangeTreeColorGroup.h"
#include "themes/FadeColorInObject.h"
#include "themes/RockMovement.h"
#include "themes/ThemeLevelLink.h"
#include "themes/TreeMovement.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;

namespace {

constexpr float Frame = 1.0f / 60;

class SceneryTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = &LoadTestScene(2, [](Platform::Scene&) {});
        ThemeLevelLink::IsPlaying = [] { return true; };
    }
    void TearDown() override {
        // The hook is shared beyond this fixture's lifetime, so it is cleared here to keep a later
        // test from finding the level still playing.
        ThemeLevelLink::IsPlaying = nullptr;
        SceneFixture::TearDown();
    }
    // Sets only m_fadeGround, which gives a fader that changes gradually; the mesh test sets only
    // m_fadeMesh and gets an instant switch.
    FadeColorInObject* SpriteFader(Platform::Node* parent = nullptr) {
        Platform::Node* node = scene->CreateNode("Tree", parent);
        auto* fader = node->AddComponent<FadeColorInObject>();
        fader->m_fadeGround = node->AddComponent<Platform::SpriteRenderer>();
        return fader;
    }
    Platform::Scene* scene = nullptr;
};

}  // namespace

TEST_F(SceneryTest, AMeshOnlyFaderSwitchesAtOnceWhateverTheDuration) {
    Platform::Node* node = scene->CreateNode("Mesh");
    auto* fader = node->AddComponent<FadeColorInObject>();
    fader->m_fadeMesh = node->AddComponent<Platform::MeshRenderer>();
    // No frame is stepped between the call and the checks, so the change must happen inside
    // FadeOut itself, despite the 5 seconds asked for.
    fader->FadeOut(5);
    EXPECT_FALSE(fader->m_fadeMesh->IsEnabled());
    EXPECT_FLOAT_EQ(fader->Alpha(), 0);
    fader->FadeIn(5);
    EXPECT_TRUE(fader->m_fadeMesh->IsEnabled());
    EXPECT_FLOAT_EQ(fader->Alpha(), 1);
}

TEST_F(SceneryTest, ASpriteFaderFadesOverItsDuration) {
    FadeColorInObject* fader = SpriteFader();
    fader->FadeIn(1);
    EXPECT_FLOAT_EQ(fader->Alpha(), 0);
    // 30 frames are 0.5 s of a 1 s fade, hence an alpha near 0.5; the tolerance of 0.02 is a
    // little over one frame's share, 1/60.
    for (int i = 0; i < 30; ++i) Platform::Runtime::Step(Frame);
    EXPECT_NEAR(fader->Alpha(), 0.5f, 0.02f);
    for (int i = 0; i < 30; ++i) Platform::Runtime::Step(Frame);
    EXPECT_FLOAT_EQ(fader->Alpha(), 1);
}

TEST_F(SceneryTest, ATreePastThePlayerComesBackFarAheadOnTheOtherSide) {
    // A fixed seed keeps the random placing the same on each run.
    Platform::Random::Seed(3);
    Platform::Node* first = scene->CreateNode("Tree");
    Platform::Node* second = scene->CreateNode("Tree");
    auto* a = first->AddComponent<TreeMovement>();
    auto* b = second->AddComponent<TreeMovement>();
    // One tree stands exactly on the limit and the other one unit beyond it, so the limit itself
    // must already send a tree back.
    first->SetPosition({15, 0, GameLayerConfig::BackPositionLimitTree});
    second->SetPosition({-15, 0, GameLayerConfig::BackPositionLimitTree - 1});
    a->Move(Frame);
    b->Move(Frame);
    EXPECT_FLOAT_EQ(first->GetPosition().z, GameLayerConfig::FarPositionLimitTree);
    EXPECT_FLOAT_EQ(second->GetPosition().z, GameLayerConfig::FarPositionLimitTree);
    // Never the side of the tree placed just before.
    EXPECT_LT(first->GetPosition().x * second->GetPosition().x, 0);
    for (float x : {first->GetPosition().x, second->GetPosition().x})
        EXPECT_TRUE((x >= 12.5f && x <= 20) || (x >= -20 && x <= -12.5f)) << x;
    // A tree on its way moves by the frame time, its speed and the game's speed.
    a->MoveSpeed = 6;
    // Half a second at speed 6 brings the tree 3 units nearer, which means the game's speed counts
    // as 1 here.
    a->Move(0.5f);
    EXPECT_FLOAT_EQ(first->GetPosition().z, GameLayerConfig::FarPositionLimitTree - 3);
}

TEST_F(SceneryTest, ARockBehindThePlayerComesRoundEveryHalfSecond) {
    Platform::Node* road = scene->CreateNode("Road");
    Platform::Node* rock = scene->CreateNode("Rock", road);
    rock->AddComponent<RockMovement>();
    rock->SetLocalPosition({6, 0, 10});
    road->SetPosition({0, 0, -40});  // the rock is 30 behind
    // 20 frames are about 0.33 s, too early for the check; the 12 after them make 32 frames, about
    // 0.53 s, just past it.
    for (int i = 0; i < 20; ++i) Platform::Runtime::Step(Frame);
    EXPECT_FLOAT_EQ(rock->GetPosition().z, -30) << "not before half a second";
    for (int i = 0; i < 12; ++i) Platform::Runtime::Step(Frame);
    EXPECT_FLOAT_EQ(rock->GetPosition().z, -30 + GameLayerConfig::FarPositionLimitTree);
    // The road put back far (a new pass): the rock returns within reach instead of staying away.
    road->SetPosition({0, 0, 2000});
    // The first return added FarPositionLimitTree to the rock's place on the road, so with the
    // road at 2000 it starts this wait at 2010 plus that distance. Another 32 frames are again
    // enough for one half-second check, which must bring it down into the range below.
    for (int i = 0; i < 32; ++i) Platform::Runtime::Step(Frame);
    EXPECT_LE(rock->GetPosition().z, GameLayerConfig::BackPositionLimitTree + 2 * GameLayerConfig::FarPositionLimitTree);
    EXPECT_GE(rock->GetPosition().z, GameLayerConfig::BackPositionLimitTree);
}

TEST_F(SceneryTest, AColourStepDuringATreeFlashHidesItsTreesAtOnce) {
    Platform::Node* managerNode = scene->CreateNode("HitLights");
    auto* manager = managerNode->AddComponent<ChangeBorderOnHitManager>();
    Platform::Node* rowNode = scene->CreateNode("Row", managerNode);
    auto* row = rowNode->AddComponent<ChangeTreeColorGroup>();
    row->m_arrayTreeGroup = {SpriteFader(rowNode), SpriteFader(rowNode)};
    manager->m_treeGroup = {row};
    // 1.5 s lets the fade-out at the start finish, so the row being active later can only come
    // from the hit.
    for (int i = 0; i < 90; ++i) Platform::Runtime::Step(Frame);
    EXPECT_FALSE(rowNode->ActiveSelf()) << "rows fade out when the display starts";
    manager->OnPlayerHitBox(0);
    for (int i = 0; i < 30; ++i) Platform::Runtime::Step(Frame);
    EXPECT_TRUE(rowNode->ActiveSelf());
    EXPECT_NEAR(row->m_arrayTreeGroup[0]->Alpha(), 1, 0.01f);
    // The hit was 0.5 s ago and its flash is still running. The trees must be inactive before
    // another frame passes, so nothing is stepped before the first check.
    manager->StartChangeColor(1);
    for (FadeColorInObject* tree : row->m_arrayTreeGroup) EXPECT_FALSE(tree->GetNode().ActiveSelf());
    // Looking after each frame for 2 s catches the rest of the flash switching a tree back on,
    // even briefly.
    for (int i = 0; i < 120; ++i) {
        Platform::Runtime::Step(Frame);
        for (FadeColorInObject* tree : row->m_arrayTreeGroup) EXPECT_FALSE(tree->GetNode().ActiveInHierarchy());
    }
}

TEST_F(SceneryTest, OverlappingFlashesKeepTheRowLitUntilTheLastOneEnds) {
    Platform::Node* managerNode = scene->CreateNode("HitLights");
    auto* manager = managerNode->AddComponent<ChangeBorderOnHitManager>();
    Platform::Node* rowNode = scene->CreateNode("Row", managerNode);
    auto* row = rowNode->AddComponent<ChangeTreeColorGroup>();
    row->m_arrayTreeGroup = {SpriteFader(rowNode)};
    manager->m_treeGroup = {row};
    // A single frame, so the first hit lands right after the display starts instead of after its
    // opening fade-out has had 1.5 s to finish.
    Platform::Runtime::Step(Frame);
    manager->OnPlayerHitBox(0);
    // 48 frames put the second hit 0.8 s after the first. The 42 that follow reach 1.5 s after the
    // first hit but only 0.7 s after the second, so a fade-out belonging to the first flash must
    // not switch the row off.
    for (int i = 0; i < 48; ++i) Platform::Runtime::Step(Frame);
    manager->OnPlayerHitBox(0);
    // The first flash's fade-out (after 1 s) is over by 1.5 s; the second flash is still holding.
    for (int i = 0; i < 42; ++i) Platform::Runtime::Step(Frame);
    EXPECT_TRUE(rowNode->ActiveSelf());
    // Now 2.2 s have passed since the second hit, and with no newer flash to hold it the row must
    // be off.
    for (int i = 0; i < 90; ++i) Platform::Runtime::Step(Frame);
    EXPECT_FALSE(rowNode->ActiveSelf());
}
