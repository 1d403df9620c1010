/*
 * Pins down the order in which a frame calls component methods, also when a callback creates,
 * destroys or switches nodes in the middle of it. Recorder components write tag.method lines to a
 * journal, and the tests compare what Take returns after a change or a Runtime::Step. A step runs
 * Start, Update and LateUpdate as separate passes over the components and then carries out the
 * destructions asked for. Awake and OnEnable do not wait for a pass: they run at once when a
 * component is added to an active node.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

class ComponentTest : public ::testing::Test {
protected:
    Node* Make(const std::string& name, Node* parent = nullptr) {
        return SceneLoader::ActiveScene()->CreateNode(name, parent);
    }
    Recorder* Record(Node* node, const std::string& tag) {
        return node->AddComponent<Recorder>(tag, &journal);
    }
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;
};

TEST_F(ComponentTest, LifecycleRunsInOrder) {
    Node* node = Make("n");
    Record(node, "a");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));

    node->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));
    Runtime::Step(kFrame);
    EXPECT_TRUE(Take().empty());
    node->SetActive(true);
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Update", "a.LateUpdate"}));

    Node::Destroy(node);
    // Destroy only marks the node; its pointer can still be asked here because the callbacks and
    // the removal wait for the end of the next Step.
    EXPECT_TRUE(node->IsDestroyed());
    EXPECT_TRUE(Take().empty());
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(SceneLoader::ActiveScene()->RootNodes().empty());
}

TEST_F(ComponentTest, UpdateOrderIsCreationOrderAcrossNodes) {
    Node* first = Make("first");
    Node* second = Make("second");
    Record(second, "c");
    Record(first, "a");
    Record(Make("child", second), "b");
    Take();
    Runtime::Step(kFrame);
    // Neither node creation nor hierarchy decides the order: first was made before second, but c
    // was added before a.
    EXPECT_EQ(Take(), (Journal{"c.Start", "a.Start", "b.Start", "c.Update", "a.Update", "b.Update",
                               "c.LateUpdate", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(ComponentTest, StartWaitsUntilTheComponentIsFirstEnabled) {
    Recorder* r = Record(Make("n"), "a");
    r->SetEnabled(false);
    Take();
    Runtime::Step(kFrame);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    r->SetEnabled(false);
    // Setting the same state again calls nothing, so the two false calls give one OnDisable.
    // Enabling again does not bring a second Start either.
    r->SetEnabled(false);
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(ComponentTest, HierarchyActivationReachesDescendantsOnce) {
    Node* parent = Make("parent");
    Node* child = Make("child", parent);
    Node* grandchild = Make("grandchild", child);
    Record(parent, "p");
    Record(child, "c");
    Record(grandchild, "g");
    Take();

    child->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"c.OnDisable", "g.OnDisable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"p.OnDisable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    // ActiveSelf is the node's own switch and is not touched by its ancestors; ActiveInHierarchy
    // needs all of them on as well.
    EXPECT_TRUE(grandchild->ActiveSelf());
    parent->SetActive(true);  // the child stays inactive by itself
    EXPECT_EQ(Take(), (Journal{"p.OnEnable"}));
    child->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.OnEnable", "g.OnEnable"}));

    // Moving below an inactive parent deactivates; moving out reactivates.
    parent->SetActive(false);
    Take();
    Node* other = Make("other");
    // The child's own switch is on, so being moved under an active node is enough to enable it.
    child->SetParent(other);
    EXPECT_EQ(Take(), (Journal{"c.OnEnable", "g.OnEnable"}));
    child->SetParent(parent);
    EXPECT_EQ(Take(), (Journal{"c.OnDisable", "g.OnDisable"}));
}

TEST_F(ComponentTest, ComponentAddedToInactiveNodeAwakesButEnablesOnActivation) {
    Node* node = Make("n");
    node->SetActive(false);
    Recorder* r = Record(node, "a");
    EXPECT_FALSE(r->IsActiveAndEnabled());
    EXPECT_EQ(Take(), (Journal{"a.Awake"}));
    node->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable"}));
}

// Faults that only show when the world changes while the frame iterates its components.
TEST_F(ComponentTest, DestroyingAnotherNodeDuringUpdateSkipsItsUpdate) {
    Node* victim = nullptr;
    Recorder* killer = Record(Make("killer"), "k");
    victim = Make("victim");
    Record(victim, "v");
    // exchange leaves victim null, so the second frame's Update passes null to Destroy and not a
    // pointer to a node already gone.
    killer->onUpdate = [&](Recorder&) { Node::Destroy(std::exchange(victim, nullptr)); };
    Take();
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(),
              (Journal{"k.Start", "v.Start", "k.Update", "k.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"k.Update", "k.LateUpdate"}));
}

TEST_F(ComponentTest, DestroyingItselfDuringUpdateEndsAtTheEndOfTheFrame) {
    Node* node = Make("self");
    Recorder* a = Record(node, "a");
    Record(Make("child", node), "c");
    Record(Make("later"), "l");
    a->onUpdate = [](Recorder& self) {
        Node::Destroy(&self.GetNode());
        Node::Destroy(&self.GetNode());  // twice is harmless
    };
    Take();
    Runtime::Step(kFrame);
    // The child's Update is skipped along with the rest of the subtree, while l goes on. At the
    // end the whole subtree is disabled before any of it gets OnDestroy.
    EXPECT_EQ(Take(), (Journal{"a.Start", "c.Start", "l.Start", "a.Update", "l.Update", "l.LateUpdate",
                               "a.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(SceneLoader::ActiveScene()->NodeCount(), 1u);
}

TEST_F(ComponentTest, NodesCreatedDuringUpdateStartOnTheNextFrame) {
    Recorder* spawner = Record(Make("spawner"), "s");
    int spawned = 0;
    spawner->onUpdate = [&](Recorder&) {
        if (spawned++ > 0) return;
        Node* node = SceneLoader::ActiveScene()->CreateNode("spawned");
        Record(node, "n");
    };
    Take();
    Runtime::Step(kFrame);
    // A node made in mid-frame wakes at once but sits out the passes of that frame, LateUpdate
    // included.
    EXPECT_EQ(Take(), (Journal{"s.Start", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(ComponentTest, DeactivatingALaterNodeDuringUpdateSkipsIt) {
    Recorder* a = Record(Make("a"), "a");
    Node* b = Make("b");
    Record(b, "b");
    a->onUpdate = [&](Recorder&) { b->SetActive(false); };
    Take();
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "a.Update", "b.OnDisable", "a.LateUpdate"}));
}

TEST_F(ComponentTest, ChurnDuringAFrameIsSafe) {
    // Every frame each live node destroys an older one and spawns two; ASan watches the memory.
    Journal sink;
    std::vector<Node*> nodes;
    std::function<void(Node*)> arm = [&](Node* node) {
        auto* r = node->AddComponent<Recorder>("x", &sink);
        // The hook runs after arm has returned, so it uses only nodes and arm itself, which live
        // until the frames are done, and not arm's parameter.
        r->onUpdate = [&](Recorder& self) {
            // Caps the growth: an update adds two nodes and asks for at most one destruction, so
            // the count could otherwise keep climbing.
            if (nodes.size() > 200) return;
            for (Node* n : nodes) {
                // Destroyed nodes stay in the list until their OnDestroy at the end of the frame,
                // so they have to be passed over.
                if (n != &self.GetNode() && !n->IsDestroyed()) {
                    Node::Destroy(n);
                    break;
                }
            }
            for (int i = 0; i < 2; ++i) {
                Node* child = SceneLoader::ActiveScene()->CreateNode("c", i == 0 ? &self.GetNode() : nullptr);
                nodes.push_back(child);
                arm(child);
            }
        };
        // Also reached for children that go down with their parent, which keeps nodes equal to the
        // scene's live nodes for the final count.
        r->onDestroy = [&](Recorder& self) { std::erase(nodes, &self.GetNode()); };
    };
    Node* seed = Make("seed");
    nodes.push_back(seed);
    arm(seed);
    for (int frame = 0; frame < 20; ++frame) Runtime::Step(kFrame);
    EXPECT_EQ(SceneLoader::ActiveScene()->NodeCount(), nodes.size());
    for (Node* n : nodes) EXPECT_FALSE(n->IsDestroyed());
}

TEST_F(ComponentTest, OnDestroyMayCreateAndDestroyOtherNodes) {
    Node* a = Make("a");
    Node* b = Make("b");
    Record(b, "b");
    Recorder* r = Record(a, "a");
    r->onDestroy = [&](Recorder& self) {
        Node::Destroy(b);
        Record(Make("late child", &self.GetNode()), "late");
    };
    Take();
    Node::Destroy(a);
    Runtime::Step(kFrame);
    // b is dealt with only after a is finished, but in the same Step. The late child is born under
    // a dying parent: it wakes and gets OnDestroy, without OnEnable or OnDisable.
    EXPECT_EQ(Take(), (Journal{"b.Start", "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy",
                               "late.Awake", "late.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(SceneLoader::ActiveScene()->NodeCount(), 0u);
}

TEST_F(ComponentTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    Recorder* a = Record(Make("a"), "a");
    Record(Make("b"), "b");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Take();
    Runtime::Step(kFrame);
    // The throw ends only a's Update: b still updates, and a itself gets its LateUpdate.
    EXPECT_EQ(Take(),
              (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

}  // namespace

namespace {

TEST_F(ComponentTest, EnabledByAnEarlierUpdateStartsBeforeItsFirstUpdate) {
    Recorder* a = Record(Make("a"), "a");
    Recorder* b = Record(Make("b"), "b");
    b->SetEnabled(false);
    a->onUpdate = [&](Recorder&) { b->SetEnabled(true); };
    Take();
    Runtime::Step(kFrame);
    // Unlike a node created in mid-frame, b already existed when the frame began, so it gets its
    // Start and Update in the same frame, Start directly before Update.
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "b.OnEnable", "b.Start", "b.Update", "a.LateUpdate",
                               "b.LateUpdate"}));
}

}  // namespace
