/*
 * Checks trigger contacts between box colliders: swept movement, delivery of enters and exits,
 * layer filtering and the ways a contact can end. Tests place boxes, one unit wide unless resized,
 * and run frames with Step; the ContactLog on each node writes one journal line per callback. A
 * sweep runs from a collider's place at the last test to its place now, so tests of movement need
 * a first Step to fix the starting points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Node.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PhysicsSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

// Writes "<node> enter <other>" / "<node> exit <other>" for every contact callback.
class ContactLog : public Component {
public:
    // The journal is not owned and must outlive any callback that reaches this component.
    explicit ContactLog(Journal* journal) : m_journal(journal) {}
    // Optional. It runs after the line is written, so a test can change layers or colliders in the
    // middle of delivery without altering what was logged.
    std::function<void(Collider&)> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        Note("exit", other);
        // ExitReason takes no argument to say which contact is meant, so it is read while the exit
        // is being delivered and kept for later comparison.
        reasons.push_back(Physics::ExitReason());
    }

public:
    std::vector<Physics::ContactEnd> reasons;

private:
    void Note(const char* what, Collider& other) {
        m_journal->push_back(GetNode().GetName() + " " + what + " " + other.GetNode().GetName());
    }
    Journal* m_journal;
};

class PhysicsTest : public ::testing::Test {
protected:
    // The order of calls matters to the tests: the expected journals list the line of the box
    // created earlier first.
    BoxCollider* Box(const std::string& name, Vector3 position, int layer = 0, bool trigger = true) {
        Node* n = SceneLoader::ActiveScene()->CreateNode(name);
        n->SetPosition(position);
        n->SetLayer(layer);
        n->AddComponent<ContactLog>(&journal);
        auto* box = n->AddComponent<BoxCollider>();
        box->isTrigger = trigger;
        return box;
    }
    // Clearing first means the journal holds the callbacks of this one frame only.
    void Step() {
        journal.clear();
        Runtime::Step(kFrame);
    }

    Journal journal;
};

TEST_F(PhysicsTest, ABoxThatCrossesTheGunWithinOneFrameStillTouchesIt) {
    Box("gun", {0, 0, 0});
    BoxCollider* box = Box("box", {0, 0, 3});
    Step();
    EXPECT_TRUE(journal.empty());

    box->GetNode().SetPosition({0, 0, -3});  // from 2 units ahead to 2 units behind, in one frame
    Step();
    EXPECT_EQ(journal, (Journal{"gun enter box", "box enter gun"}));
    // Nothing has moved since and the boxes are apart, so the contact found by the sweep ends one
    // frame later.
    Step();
    EXPECT_EQ(journal, (Journal{"gun exit box", "box exit gun"}));
    EXPECT_EQ(box->GetNode().GetComponent<ContactLog>()->reasons,
              std::vector<Physics::ContactEnd>{Physics::ContactEnd::Parted});
}

TEST_F(PhysicsTest, SweepsMissWhatTheyPassBesideAndFaceContactDoesNotCount) {
    Box("gun", {0, 0, 0});
    BoxCollider* beside = Box("beside", {1.5f, 0, 3});
    BoxCollider* touching = Box("touching", {1.0f, 0, 3});  // faces meet at x = 0.5
    Step();
    // Half widths add up to 0.5 + 0.5 = 1 and the overlap must be strict, so an x distance of
    // exactly 1.0 misses just as 1.5 does.
    beside->GetNode().SetPosition({1.5f, 0, -3});
    touching->GetNode().SetPosition({1.0f, 0, -3});
    Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, BothMovingBoxesMeetOnlyWhenTheyAreTogetherAtTheSameMoment) {
    BoxCollider* a = Box("a", {-3, 0, 0});
    BoxCollider* b = Box("b", {0, 0, -3});
    Step();
    // a crosses x = 0 at t = 0.5 while b is still at z = -3 + 0.5 * 6 = 0: they meet.
    a->GetNode().SetPosition({3, 0, 0});
    b->GetNode().SetPosition({0, 0, 3});
    Step();
    // One meeting gives two lines, one from each side.
    EXPECT_EQ(journal.size(), 2u);

    // a crosses x = 0 early (t = 0.25) while b passes z = 0 late (t = 0.75): no meeting.
    a->GetNode().SetPosition({-1.5f, 0, 0});
    b->GetNode().SetPosition({0, 0, -4.5f});
    // Without the resets the next Step would sweep from the old ends of the paths to these new
    // starts. The exits of the first meeting land in the journal that is cleared below.
    a->ResetSweep();
    b->ResetSweep();
    Step();
    journal.clear();
    a->GetNode().SetPosition({4.5f, 0, 0});
    b->GetNode().SetPosition({0, 0, 1.5f});
    // a is within 1 of x = 0 from t = 1/12 to 5/12 and b within 1 of z = 0 from 7/12 to 11/12. The
    // paths cross, but the times do not overlap.
    Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, AColliderEnabledSinceTheLastTestDoesNotSweep) {
    Box("gun", {0, 0, 0});
    BoxCollider* coin = Box("coin", {0, 0, 0});
    coin->SetEnabled(false);
    Step();
    // A pooled coin is taken at the player's position and placed ahead before the next test.
    coin->SetEnabled(true);
    // A sweep from the old place would begin inside the gun. A newly enabled collider has no
    // earlier place to sweep from, so only z = 10 counts.
    coin->GetNode().SetPosition({0, 0, 10});
    Step();
    EXPECT_TRUE(journal.empty());

    coin->GetNode().SetPosition({0, 0, 20});
    coin->ResetSweep();  // a jump, not a movement: no sweep back through the gun either
    Step();
    coin->GetNode().SetPosition({0, 0, -20});
    // Resets by node instead of by collider; going from z = 20 to -20 would otherwise pass
    // straight through the gun.
    Physics::ResetSweeps(coin->GetNode());
    Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, NoContactWithoutATrigger) {
    Box("a", {0, 0, 0}, 0, false);
    Box("b", {0, 0, 0.5f}, 0, false);
    // The boxes overlap by half a unit along z, so only the missing trigger flag prevents a
    // contact.
    Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

// The name labels the test case and is also compared in the test to pick out "destroyed", so
// renaming that case changes what is expected. As end is a plain function pointer, its lambdas
// cannot capture.
struct EndCase {
    const char* name;
    void (*end)(BoxCollider&);
};

class PhysicsEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsEndTest, EndingAColliderEndsItsContactsOnBothSides) {
    BoxCollider* gun = Box("gun", {0, 0, 0});
    BoxCollider* box = Box("box", {0, 0, 0.5f});
    Step();
    ASSERT_TRUE(Physics::AreTouching(*gun, *box));
    GetParam().end(*box);
    Step();
    // The box's own components hear of the end too unless the box is being destroyed.
    bool destroyed = std::string(GetParam().name) == "destroyed";
    Journal expected = destroyed ? Journal{"gun exit box"} : Journal{"gun exit box", "box exit gun"};
    EXPECT_EQ(journal, expected);
    // A volume that counts what passed it can tell a switched-off box from one that went by.
    EXPECT_EQ(gun->GetNode().GetComponent<ContactLog>()->reasons,
              std::vector<Physics::ContactEnd>{Physics::ContactEnd::SwitchedOff});
    EXPECT_EQ(Physics::ContactCount(), 0u);
    (void)gun;
    // A further frame shows that the end is reported only once.
    Step();
    EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PhysicsEndTest,
    ::testing::Values(EndCase{"disabled", [](BoxCollider& c) { c.SetEnabled(false); }},
                      EndCase{"deactivated", [](BoxCollider& c) { c.GetNode().SetActive(false); }},
                      EndCase{"parentDeactivated",
                              [](BoxCollider& c) {
                                  Node* parent = SceneLoader::ActiveScene()->CreateNode("parent");
                                  // Passing true keeps the world position, so the contact ends
                                  // through the deactivation and not through a move.
                                  c.GetNode().SetParent(parent, true);
                                  parent->SetActive(false);
                              }},
                      EndCase{"destroyed", [](BoxCollider& c) { Node::Destroy(&c.GetNode()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyedAfterThePhysicsStageTheExitComesAtOnce) {
    BoxCollider* gun = Box("gun", {0, 0, 0});
    BoxCollider* box = Box("box", {0, 0, 0.5f});
    Step();
    // Destroyed from a tween-stage hook: the node is gone before the next test could run.
    int hook = Runtime::AddHook(Runtime::Stage::Tweens, [&] { Node::Destroy(&box->GetNode()); });
    Step();
    // The hook refers to the local box, whose node is gone by now, so it must not run in a later
    // frame.
    Runtime::RemoveHook(hook);
    EXPECT_EQ(journal, (Journal{"gun exit box"}));
    EXPECT_EQ(Physics::ContactCount(), 0u);
    EXPECT_EQ(Physics::ColliderCount(), 1u);
    (void)gun;
}

TEST_F(PhysicsTest, TearingASceneDownDeliversNoExits) {
    SceneLoader::RegisterBuilder(2, "Level", [](Scene&) {});
    SceneLoader::LoadScene(2);
    Box("gun", {0, 0, 0});
    Box("box", {0, 0, 0.5f});
    Step();
    ASSERT_EQ(Physics::ContactCount(), 1u);
    journal.clear();
    // Loading the same scene again tears down the running one while a contact is open.
    SceneLoader::LoadScene(2);
    Runtime::Step(kFrame);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Physics::ColliderCount(), 0u);
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(PhysicsTest, TheLayerTableOfTheSceneDecidesWhichLayersMeet) {
    auto* settings = SceneLoader::ActiveScene()->CreateNode("physics")->AddComponent<PhysicsSettings>();
    settings->DisableAllLayerCollisions();
    // The table is symmetric: set as 9, 10 and read back as 10, 9. The prop overlaps the gun as
    // deeply as the box does, but layer 11 stays switched off.
    settings->SetLayerCollision(9, 10, true);
    EXPECT_TRUE(settings->GetLayerCollision(10, 9));
    Box("gun", {0, 0, 0}, 9);
    Box("prop", {0, 0, 0.5f}, 11);
    Box("box", {0, 0, -0.5f}, 10);
    Step();
    EXPECT_EQ(journal, (Journal{"gun enter box", "box enter gun"}));
}

TEST_F(PhysicsTest, AHitBoxMovedToAnotherLayerTriggersNothingMore) {
    auto* settings = SceneLoader::ActiveScene()->CreateNode("physics")->AddComponent<PhysicsSettings>();
    // Layer 8 then meets no layer, itself included, so moving a node there takes it out of play.
    for (int layer = 0; layer < PhysicsSettings::kLayerCount; ++layer)
        settings->SetLayerCollision(8, layer, false);
    BoxCollider* gun = Box("gun", {0, 0, 0}, 1);
    BoxCollider* miss = Box("miss", {0, 0, -2}, 2);
    BoxCollider* box = Box("box", {0, 0, 0.5f}, 10);
    // The layer changes in the middle of delivery, yet the box still gets its own enter. The
    // contact ends at the next test, with LayersApart as the reason.
    gun->GetNode().GetComponent<ContactLog>()->onEnter = [](Collider& other) { other.GetNode().SetLayer(8); };
    (void)miss;
    Step();
    EXPECT_EQ(journal, (Journal{"gun enter box", "box enter gun"}));
    box->GetNode().SetPosition({0, 0, -2});  // on through the miss volume
    Step();
    EXPECT_EQ(journal, (Journal{"gun exit box", "box exit gun"}));
    EXPECT_EQ(gun->GetNode().GetComponent<ContactLog>()->reasons,
              std::vector<Physics::ContactEnd>{Physics::ContactEnd::LayersApart});
}

TEST_F(PhysicsTest, AColliderSwitchedOffByAnEarlierCallbackGetsNoEnterFromTheSameTest) {
    // Box and prop share a layer that does not meet itself, as the boxes of the road do.
    auto* settings = SceneLoader::ActiveScene()->CreateNode("physics")->AddComponent<PhysicsSettings>();
    settings->SetLayerCollision(10, 10, false);
    BoxCollider* gun = Box("gun", {0, 0, 0});
    BoxCollider* box = Box("box", {0, 0, 0.5f}, 10);
    BoxCollider* prop = Box("prop", {0.4f, 0, 0.5f}, 10);
    ASSERT_LT(box->Id(), prop->Id());  // the box's contact is delivered first
    // The prop overlaps the gun in the same test, but by the time its turn comes it is disabled,
    // so neither side may hear an enter.
    gun->GetNode().GetComponent<ContactLog>()->onEnter = [&](Collider& other) {
        if (&other == box) prop->SetEnabled(false);
    };
    Step();
    EXPECT_EQ(journal, (Journal{"gun enter box", "box enter gun"}));
    // An enter that was withheld is followed by no exit either.
    Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, ScaleAndCentreShapeTheWorldBox) {
    BoxCollider* held = Box("held", {0, 0, 0});
    held->GetNode().SetLocalScale({2, 1, 1});
    held->center = {0, 0, 15.75f};
    held->size = {1, 1, 32.5f};
    Bounds b = held->GetWorldBounds();
    EXPECT_EQ(b.center, (Vector3{0, 0, 15.75f}));
    // Each extent is size * scale / 2: 1 * 2 / 2 = 1, 1 / 2 = 0.5 and 32.5 / 2 = 16.25. The box
    // thus spans z from -0.5 to 32, which takes in the gun at 31.
    EXPECT_EQ(b.extents, (Vector3{1, 0.5f, 16.25f}));
    Box("gun", {0, 0, 31});
    Step();
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
