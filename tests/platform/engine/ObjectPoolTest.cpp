/*
 * Exercises ObjectPool, which builds objects ahead of time from a registered function, hands them
 * out by name with Spawn and takes them back with Return. A free object is inactive and a spawned
 * one active. The pool is a single shared instance, but its entries go with the scene their
 * objects live in.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

// A box template: a root with a child carrying a collider, as the road's boxes are built.
Node* BuildBox(Node& parent) {
    // Built under the node the pool passes in. The name given here does not last, as a spawned
    // object carries the name it was registered under.
    Node* root = parent.GetScene()->CreateNode("built", &parent);
    root->GetScene()->CreateNode("mesh", root)->AddComponent<BoxCollider>();
    return root;
}

TEST(ObjectPoolTest, SpawnsPreloadedObjectsAndReusesReturnedOnes) {
    ObjectPool& pool = ObjectPool::Instance();
    ASSERT_TRUE(pool.Register("Box", BuildBox, 2, false));
    EXPECT_EQ(pool.FreeCount("Box"), 2u);

    Node* a = pool.Spawn("Box", {1, 2, 3}, {0, 90, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetName(), "Box");
    EXPECT_EQ(a->GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(a->GetLocalEulerAngles(), (Vector3{0, 90, 0}));
    EXPECT_NE(pool.Spawn("Box", {}, {}), nullptr);
    EXPECT_EQ(pool.Spawn("Box", {}, {}), nullptr);  // exhausted, no growth
    EXPECT_EQ(pool.InUseCount("Box"), 2u);

    pool.Return(a);
    EXPECT_FALSE(a->ActiveInHierarchy());
    // Deactivating the root is enough to switch off the collider on its child.
    EXPECT_FALSE(a->Find("mesh")->GetComponent<BoxCollider>()->IsActiveAndEnabled());
    pool.Return(a);  // twice: still one free object
    EXPECT_EQ(pool.FreeCount("Box"), 1u);
    // Had the second return stored a again, two later spawns could hand the same node to two
    // owners.
    EXPECT_EQ(pool.Spawn("Box", {0, 0, 9}, {}), a);
}

TEST(ObjectPoolTest, GrowsOnlyWhenAllowedAndRefusesUnknownAndRepeatedNames) {
    ObjectPool& pool = ObjectPool::Instance();
    ASSERT_TRUE(pool.Register("Coin", BuildBox, 1, true));
    EXPECT_FALSE(pool.Register("Coin", BuildBox, 5, false));
    EXPECT_FALSE(pool.Register("Empty", nullptr, 1, true));
    // The refused second registration changed nothing: growth is still allowed, so five spawns
    // succeed from one preloaded object.
    for (int i = 0; i < 5; ++i) EXPECT_NE(pool.Spawn("Coin", {}, {}), nullptr);
    EXPECT_EQ(pool.InUseCount("Coin"), 5u);
    EXPECT_EQ(pool.Spawn("Key", {}, {}), nullptr);
}

TEST(ObjectPoolTest, DestroyedObjectsAreNotHandedOutAgainAndForeignOnesAreDestroyed) {
    ObjectPool& pool = ObjectPool::Instance();
    pool.Register("Box", BuildBox, 1, false);
    Node* a = pool.Spawn("Box", {}, {});
    Node::Destroy(a);
    Runtime::Step(kFrame);
    // Destroying an object without Return still takes it out of the in-use count, and without
    // growth nothing replaces it.
    EXPECT_EQ(pool.InUseCount("Box"), 0u);
    EXPECT_EQ(pool.Spawn("Box", {}, {}), nullptr);

    Node* stranger = SceneLoader::ActiveScene()->CreateNode("stranger");
    // The pool did not build this node, so it destroys it rather than keeping it for reuse.
    pool.Return(stranger);
    EXPECT_TRUE(stranger->IsDestroyed());
}

TEST(ObjectPoolTest, PooledObjectsGoWithTheirScene) {
    Journal journal;
    SceneLoader::RegisterBuilder(2, "Level", [](Scene&) {});
    SceneLoader::LoadScene(2);
    ObjectPool::Instance().Register(
        "Box",
        [&](Node& parent) {
            Node* n = BuildBox(parent);
            n->AddComponent<Recorder>("box", &journal);
            return n;
        },
        1, false);
    ObjectPool::Instance().Spawn("Box", {}, {});
    // Cleared so that only the callbacks of the unload are compared. The spawned object is active,
    // so OnDisable comes before OnDestroy.
    journal.clear();
    SceneLoader::LoadScene(2);
    EXPECT_EQ(journal, (Journal{"box.OnDisable", "box.OnDestroy"}));
    EXPECT_FALSE(ObjectPool::Instance().IsRegistered("Box"));
}

}  // namespace
