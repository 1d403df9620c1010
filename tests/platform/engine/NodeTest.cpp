/*
 * Pins down the scene tree: how nodes are found, how position and scale combine through parents,
 * how reparenting and sibling order edit the child lists, and when destruction shows. The tests
 * build small trees with CreateNode in the active scene held by the fixture. Lists are compared as
 * whole vectors, so order counts as well as membership. Destroy only marks nodes, and
 * Runtime::Step then takes them out.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

class Marker : public Component {};
class OtherMarker : public Component {};

class NodeTest : public ::testing::Test {
protected:
    // Bound anew for each test when the fixture is constructed. It refers to the scene active at
    // that moment, so a test using it must not load another one.
    Scene& scene = *SceneLoader::ActiveScene();
};

TEST_F(NodeTest, FindsChildrenByNameAndPath) {
    Node* root = scene.CreateNode("root");
    Node* a = scene.CreateNode("a", root);
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    // A second "c" directly under root shows that a path is walked level by level: "a/b/c" has to
    // give the deep node and not this one.
    scene.CreateNode("c", root);

    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_EQ(root->FindChild("b"), nullptr);  // not a direct child
    EXPECT_EQ(root->Find("a/b/c"), c);
    EXPECT_EQ(root->Find("a/x/c"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
    // An empty segment between slashes is not skipped; it matches no child, so the whole path
    // fails.
    EXPECT_EQ(root->Find("a//b"), nullptr);
    EXPECT_EQ(scene.FindNode("b"), b);
    // A path given to the scene starts with the name of a root, whereas a bare name is found at
    // any depth, as "b" is above.
    EXPECT_EQ(scene.FindNode("root/a/b/c"), c);
    EXPECT_EQ(scene.FindNode("missing"), nullptr);
    EXPECT_EQ(c->GetScene(), &scene);
    EXPECT_EQ(root->GetChildren(), (std::vector<Node*>{a, root->GetChildren()[1]}));
}

TEST_F(NodeTest, WorldPositionFollowsParentsPositionAndScale) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    parent->SetLocalEulerAngles({0, 0, 90});  // rotation does not move children
    child->SetLocalPosition({1, 2, 3});
    // Each axis is parent position + parent scale * local position: 10 + 2 * 1 = 12, 2 * 2 = 4, 2
    // * 3 = 6.
    EXPECT_EQ(child->GetPosition(), (Vector3{12, 4, 6}));
    EXPECT_EQ(child->GetLossyScale(), (Vector3{2, 2, 2}));

    // Setting a world position inverts the formula: (0 - 10) / 2 = -5 on x.
    child->SetPosition({0, 0, 0});
    EXPECT_EQ(child->GetLocalPosition(), (Vector3{-5, 0, 0}));

    // Keeping the world position when the parent changes, or not.
    child->SetLocalPosition({1, 1, 1});
    // Keeping the world placement folds the inherited scale of 2 into the child's own. Going back
    // below without keeping it leaves the local values alone, so the parent applies on top: 10 + 2
    // * 12 = 34.
    child->SetParent(nullptr, true);
    EXPECT_EQ(child->GetPosition(), (Vector3{12, 2, 2}));
    EXPECT_EQ(child->GetLocalScale(), (Vector3{2, 2, 2}));
    child->SetParent(parent, false);
    EXPECT_EQ(child->GetLocalPosition(), (Vector3{12, 2, 2}));
    EXPECT_EQ(child->GetPosition(), (Vector3{34, 4, 4}));
}

TEST_F(NodeTest, ZeroScaleParentDoesNotProduceNonNumbers) {
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    parent->SetLocalScale({0, 1, 1});
    // Inverting a scale of 0 would divide by zero, so the local x becomes 0 while y and z are 5 /
    // 1.
    child->SetPosition({5, 5, 5});
    EXPECT_EQ(child->GetLocalPosition(), (Vector3{0, 5, 5}));
}

TEST_F(NodeTest, ParentingIntoItsOwnSubtreeIsRefused) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    // Accepting either call would close a loop in the tree and cut it off from the roots. A
    // refused call leaves the parent links and the root list as they were.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(scene.RootNodes(), (std::vector<Node*>{a}));
}

TEST_F(NodeTest, ReparentingMovesBetweenRootsAndChildren) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    b->SetParent(a);
    EXPECT_EQ(scene.RootNodes(), (std::vector<Node*>{a}));
    EXPECT_EQ(a->GetChildren(), (std::vector<Node*>{b}));
    b->SetParent(nullptr);
    // A node that becomes a root again is appended, so b follows a.
    EXPECT_EQ(scene.RootNodes(), (std::vector<Node*>{a, b}));
    EXPECT_TRUE(a->GetChildren().empty());
}

TEST_F(NodeTest, ComponentLookups) {
    Node* root = scene.CreateNode("root");
    Node* inactive = scene.CreateNode("inactive", root);
    Node* deep = scene.CreateNode("deep", inactive);
    Node* active = scene.CreateNode("active", root);
    auto* deepMarker = deep->AddComponent<Marker>();
    auto* activeMarker = active->AddComponent<Marker>();
    auto* second = active->AddComponent<Marker>();
    active->AddComponent<OtherMarker>();
    // deep stays active itself, but its parent is off, so the default searches pass over its
    // marker. Passing true includes it, and it comes first because the search goes down one branch
    // before it takes the next.
    inactive->SetActive(false);

    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(active->GetComponent<Marker>(), activeMarker);
    EXPECT_EQ(active->GetComponents<Marker>(), (std::vector<Marker*>{activeMarker, second}));
    // A lookup also matches derived types: two Markers and one OtherMarker make 3.
    EXPECT_EQ(active->GetComponents<Component>().size(), 3u);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), activeMarker);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), deepMarker);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(&activeMarker->GetNode(), active);
}

TEST_F(NodeTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Node* a = scene.CreateNode("a");
    Node* child = scene.CreateNode("child", a);
    Node::Destroy(a);
    // The mark reaches the whole subtree at once, although lookups still return the nodes until
    // the frame ends.
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(scene.FindNode("child"), child);  // still there until the frame ends
    Runtime::Step(kFrame);
    EXPECT_EQ(scene.FindNode("child"), nullptr);
    EXPECT_EQ(scene.NodeCount(), 0u);
    Node::Destroy(nullptr);
}

TEST_F(NodeTest, TriggerContactsReachEveryComponent) {
    struct Counter : Component {
        int enters = 0, exits = 0;
        void OnTriggerEnter(Collider&) override { ++enters; }
        void OnTriggerExit(Collider&) override { ++exits; }
    };
    Node* node = scene.CreateNode("n");
    auto* enabled = node->AddComponent<Counter>();
    auto* disabled = node->AddComponent<Counter>();
    // Being disabled does not keep a component from hearing contacts; its enter count still
    // reaches 1.
    disabled->SetEnabled(false);
    auto& other = *reinterpret_cast<Collider*>(node);  // only passed through, never used
    node->SendTriggerEnter(other);
    node->SendTriggerExit(other);
    EXPECT_EQ(enabled->enters, 1);
    EXPECT_EQ(disabled->enters, 1);
    EXPECT_EQ(enabled->exits, 1);
}

}  // namespace

namespace {

TEST_F(NodeTest, SiblingOrderCanBeChanged) {
    Node* parent = scene.CreateNode("parent");
    Node* a = scene.CreateNode("a", parent);
    Node* b = scene.CreateNode("b", parent);
    Node* c = scene.CreateNode("c", parent);
    a->SetAsLastSibling();
    EXPECT_EQ(parent->GetChildren(), (std::vector<Node*>{b, c, a}));
    // An index past the end is clamped, so 99 puts c in the last place.
    c->SetSiblingIndex(99);
    EXPECT_EQ(parent->GetChildren(), (std::vector<Node*>{b, a, c}));
    c->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChildren(), (std::vector<Node*>{c, b, a}));
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    Node* other = scene.CreateNode("other");
    // Roots have a sibling order too, which is the order of the scene's root list.
    parent->SetAsLastSibling();
    EXPECT_EQ(scene.RootNodes(), (std::vector<Node*>{other, parent}));
}

TEST_F(NodeTest, ComponentInParentLooksUpwards) {
    Node* root = scene.CreateNode("root");
    // The middle node carries no marker, so the search has to climb past it to root.
    Node* leaf = scene.CreateNode("leaf", scene.CreateNode("middle", root));
    auto* marker = root->AddComponent<Marker>();
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), marker);
    EXPECT_EQ(leaf->GetComponentInParent<OtherMarker>(), nullptr);
}

}  // namespace
