/*
 * Checks a single box without a running level: how a held note stretches its collider, how a
 * moving box gets its sideways step, and how the colliders of one note are switched off together.
 * The fixture loads a bare test scene and builds boxes on fresh nodes, so a test fills in the note
 * data itself before calling the method it checks. GamePlaySpeed is static, and the movement tests
 * set it to 1 rather than rely on what an earlier test left.
 */
#include <gtest/gtest.h>

#include "chart/GameLayerConfig.h"
#include "level/Box.h"
#include "level/BoxSpawnerController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/LevelFixture.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;

namespace {

class BoxTest : public SceneFixture {
protected:
    Box* MakeBox() {
        Box* box = nullptr;
        // The box is created inside the load callback and handed out through the captured pointer.
        LoadTestScene(2, [&](Quillfen::Platform::Scene& scene) { box = MakeBoxIn(scene, "Cube"); });
        return box;
    }
    static Box* MakeBoxIn(Quillfen::Platform::Scene& scene, const char* name) {
        Quillfen::Platform::Node* node = scene.CreateNode(name);
        // The collider is added first, so it is already on the node when Box arrives.
        node->AddComponent<Quillfen::Platform::BoxCollider>()->isTrigger = true;
        return node->AddComponent<Box>();
    }
};

}  // namespace

TEST_F(BoxTest, AHeldNoteStretchesItsVolumeOverItsLength) {
    Box* box = MakeBox();
    box->NoteData.NoteID = 4;
    box->NoteData.StartTime = 10.0f;
    box->NoteData.EndTime = 11.5f;
    box->SetImage(21);
    // The note lasts 1.5 seconds, which at speed 21 is 31.5 units on top of the base size of 1. A
    // centre at half the stretch, 15.75, makes the volume run from -0.5 to 32, so it grows away
    // from the near edge and not to both sides.
    EXPECT_FLOAT_EQ(box->Collider()->size.z, 1 + 31.5f);
    EXPECT_FLOAT_EQ(box->Collider()->center.z, 15.75f);
    EXPECT_FLOAT_EQ(box->ParticleLifetime(), 1.95f);
    EXPECT_EQ(box->GetNode().GetLayer(), GameLayerConfig::Layer_Gun_Machine_Box);
    // Re-activation keeps the stretch.
    box->ActiveNote();
    EXPECT_FLOAT_EQ(box->Collider()->size.z, 1 + 31.5f);
    box->ResetBoxParamerterToOrigin();
    EXPECT_FLOAT_EQ(box->Collider()->size.z, 1);
}

TEST_F(BoxTest, AMovingBoxCrossesTheRoadTwiceOnItsWay) {
    Box* box = MakeBox();
    BoxSpawnerController::GamePlaySpeed = 1;
    box->BoxMovement(0, 4, 0);
    // The sweep is 2.5 to reach the edge plus 10 for two crossings of a road 5 wide, so the step
    // is -(0 + 12.5) / 4 = -3.125.
    EXPECT_FLOAT_EQ(box->StepMoveBox(), -3.125f);
    // No time left to travel: the box stays instead of flying off.
    box->BoxMovement(0, 0, 0);
    EXPECT_FLOAT_EQ(box->StepMoveBox(), 0);
}

struct StepBackCase {
    float x;
    float speed;
    float expectedX;
    float expectedSpeed;
};

class MovingBoxStepBackTest : public BoxTest, public ::testing::WithParamInterface<StepBackCase> {};

TEST_P(MovingBoxStepBackTest, StepsBackOneSecondReflectedAtTheLimits) {
    Box* box = MakeBox();
    BoxSpawnerController::GamePlaySpeed = 1;
    const StepBackCase c = GetParam();
    // Set the speed through the sweep rule: timeCount so that the step is c.speed.
    const float xOfLastBox = -2.5f - 10.0f - c.speed;  // makes the numerator -c.speed
    // For a speed of 3 the last box is at -15.5, and -(-15.5 + 12.5) / 1 gives 3.
    box->BoxMovement(xOfLastBox, 1, 0);
    // Fatal, because the expected positions below mean nothing if the starting speed is wrong.
    ASSERT_FLOAT_EQ(box->StepMoveBox(), c.speed);
    box->GetNode().SetLocalPosition({c.x, 0, 0});
    box->ResetPositionMoveNote();
    EXPECT_NEAR(box->GetNode().GetLocalPosition().x, c.expectedX, 1e-5f);
    EXPECT_FLOAT_EQ(box->StepMoveBox(), c.expectedSpeed);
}

// The limits are -2.5 and 2.5. From -2.3 at speed 3, one second back is -5.3, which reflects to -5
// + 5.3 = 0.3 and flips the speed. From 1 at speed 2 it is -1, inside the limits, so the speed
// keeps its sign.
INSTANTIATE_TEST_SUITE_P(Cases, MovingBoxStepBackTest,
                         ::testing::Values(StepBackCase{-2.3f, 3, 0.3f, -3}, StepBackCase{2.0f, -3, 0.0f, 3},
                                           StepBackCase{0.0f, -3, 2.0f, 3}, StepBackCase{1.0f, 2, -1.0f, 2}));

TEST_F(BoxTest, HittingOneBoxOfANoteSwitchesOffAllItsColliders) {
    Box* a = nullptr;
    Box* b = nullptr;
    Box* c = nullptr;
    LoadTestScene(2, [&](Quillfen::Platform::Scene& scene) {
        a = MakeBoxIn(scene, "a");
        b = MakeBoxIn(scene, "b");
        c = MakeBoxIn(scene, "c");
    });
    a->IndexNote = 3;
    b->IndexNote = 3;
    c->IndexNote = 4;
    // The call is static and gets just the note index, so it has to find both boxes of note 3 by
    // itself and leave note 4 alone.
    Box::DisableNoteCollider(3);
    EXPECT_FALSE(a->IsColliderOn());
    EXPECT_FALSE(b->IsColliderOn());
    EXPECT_TRUE(c->IsColliderOn());
}
