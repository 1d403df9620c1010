/*
 * Maintains the node tree: hierarchy, active state, world transforms, components and delayed
 * destruction. World position and scale are computed up the parent chain on request, while
 * m_activeInHierarchy is cached and pushed down by UpdateActiveInHierarchy. Destroy marks a
 * subtree and queues its root; DestroyPending later passes queued nodes to Retire, which notifies
 * the components and detaches the subtree, and then lets the affected scenes delete what was
 * marked. Component callbacks can change the tree in the middle of these steps, which explains
 * much of the ordering and the index loops.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <deque>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Quillfen::Platform {
namespace {

// Nodes whose Destroy was requested, in request order. Never destroyed (see ComponentRegistry).
std::deque<Node*>& Pending() {
    static auto* pending = new std::deque<Node*>;
    return *pending;
}

// A zero scale has no inverse; returning 0 keeps infinity and NaN out of the local transform.
float SafeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}

Vector3 Divide(Vector3 v, Vector3 by) {
    return {SafeDivide(v.x, by.x), SafeDivide(v.y, by.y), SafeDivide(v.z, by.z)};
}

}  // namespace

Node::Node(Scene* scene, std::string name, Node* parent)
    : m_name(std::move(name)), m_scene(scene), m_parent(parent) {
    // A child starts with its parent's active and destroyed state, so a node created below a dying
    // one is dying too. A root is not entered in the scene's root list here.
    if (parent != nullptr) {
        parent->m_children.push_back(this);
        m_activeInHierarchy = parent->m_activeInHierarchy;
        m_destroyed = parent->m_destroyed;
    }
}

Node::~Node() {
    // A node can be deleted while still queued, for example when DestroyNow removes its ancestor;
    // DestroyPending would otherwise meet a dangling pointer.
    std::erase(Pending(), this);
    // Newest first, as they were added.
    while (!m_components.empty()) m_components.pop_back();
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    UpdateActiveInHierarchy();
}

void Node::UpdateActiveInHierarchy() {
    bool active = m_activeSelf && (m_parent == nullptr || m_parent->m_activeInHierarchy);
    // An unchanged result ends the walk, because descendants take nothing else from above.
    // Example: a node with m_activeSelf false stays inactive when its parent is activated, and
    // nothing below it is visited.
    if (active == m_activeInHierarchy) return;
    m_activeInHierarchy = active;
    // Index loops and a copy of the children: callbacks may add components or reparent nodes.
    for (std::size_t i = 0; i < m_components.size(); ++i) m_components[i]->Refresh();
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        // A child that a callback moved elsewhere was already updated by its own SetParent call.
        if (child->m_parent == this) child->UpdateActiveInHierarchy();
    }
}

// Counts a node as its own ancestor, so SetParent also refuses the node itself as parent. A cycle
// would make every walk up the parents endless.
bool Node::IsAncestorOf(const Node* node) const {
    for (const Node* n = node; n != nullptr; n = n->m_parent) {
        if (n == this) return true;
    }
    return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent != nullptr && IsAncestorOf(parent)) {
        Log::Error("SetParent refused: \"" + m_name + "\" cannot go below itself");
        return;
    }
    if (m_destroyed) {
        Log::Warning("SetParent ignored: \"" + m_name + "\" is being destroyed");
        return;
    }
    // Read before detaching, since both values depend on the old parent chain.
    Vector3 worldPosition = GetPosition();
    Vector3 worldScale = GetLossyScale();

    if (m_parent != nullptr) {
        std::erase(m_parent->m_children, this);
    } else {
        m_scene->RemoveRoot(this);
    }
    Scene* target = parent != nullptr ? parent->m_scene : m_scene;
    if (target != m_scene) m_scene->TransferSubtree(this, *target);
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(this);
        // The node joins the dying subtree without a queue entry of its own; Retire finds it when
        // it collects the ancestor's subtree.
        if (parent->m_destroyed) MarkDestroyed();
    } else {
        m_scene->AddRoot(this);
    }
    if (worldPositionStays) {
        // Needs the new m_parent in place, because SetPosition converts through it. Example: world
        // scale 6 below a parent of lossy scale 2 gives local scale 3.
        SetPosition(worldPosition);
        m_localScale = parent != nullptr ? Divide(worldScale, parent->GetLossyScale()) : worldScale;
    }
    // Comes last because it can run component callbacks, which then see the finished hierarchy and
    // transform.
    UpdateActiveInHierarchy();
}

std::vector<Node*>& Node::Siblings() const {
    return m_parent != nullptr ? m_parent->m_children : m_scene->m_roots;
}

int Node::GetSiblingIndex() const {
    const auto& siblings = Siblings();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts places after the node has been taken out. Example: moving A of A, B, C to 3
// leaves two siblings, clamps 3 to 2 and gives B, C, A. SetAsLastSibling relies on this clamp.
void Node::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

Node* Node::FindChild(std::string_view name) const {
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

// Takes one name per round: "a/b" looks up child "a", cuts the path to "b", finds no further slash
// and returns that child or nullptr. An empty part, from an empty path or a leading, doubled or
// trailing slash, gives nullptr. Among children of equal name the first one is followed, with no
// backtracking.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node != nullptr) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty()) return nullptr;
        node = node->FindChild(part);
        if (slash == std::string_view::npos) return const_cast<Node*>(node);
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

// The parent's scale stretches the local offset. Example: parent at x = 10 with scale 2 and local
// x = 3 gives 10 + 2 * 3 = 16.
Vector3 Node::GetPosition() const {
    if (m_parent == nullptr) return m_localPosition;
    return m_parent->GetPosition() + Vector3::Scale(m_parent->GetLossyScale(), m_localPosition);
}

// Inverse of GetPosition: (16 - 10) / 2 = 3. On an axis where the parent's scale is 0 the local
// value becomes 0, so the node sits at the parent's coordinate.
void Node::SetPosition(Vector3 position) {
    if (m_parent == nullptr) {
        m_localPosition = position;
        return;
    }
    m_localPosition = Divide(position - m_parent->GetPosition(), m_parent->GetLossyScale());
}

Vector3 Node::GetLossyScale() const {
    if (m_parent == nullptr) return m_localScale;
    return Vector3::Scale(m_parent->GetLossyScale(), m_localScale);
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_node = this;
    // Ownership and m_node are settled before Awake, so Awake can already use the node and find
    // its own component there. The dying flag is also set first when the node is on its way out.
    m_components.push_back(std::move(component));
    ComponentRegistry::Register(raw);
    if (m_destroyed) raw->m_dying = true;
    raw->Call(&Component::Awake);
    raw->Refresh();
}

bool Node::Visit(bool includeInactive, const std::function<bool(const Node&)>& visit) const {
    // Skipping the whole subtree loses nothing, as no descendant of an inactive node is active in
    // the hierarchy.
    if (!includeInactive && !m_activeInHierarchy) return false;
    if (visit(*this)) return true;
    for (const Node* child : m_children) {
        if (child->Visit(includeInactive, visit)) return true;
    }
    return false;
}

void Node::CollectSubtree(std::vector<Node*>& out) {
    out.push_back(this);
    for (Node* child : m_children) child->CollectSubtree(out);
}

void Node::MarkDestroyed() {
    m_destroyed = true;
    for (Node* child : m_children) child->MarkDestroyed();
}

void Node::Destroy(Node* node) {
    // Marking covers the whole subtree, so destroying a child of a marked node, or the same node
    // twice, adds no second queue entry.
    if (node == nullptr || node->m_destroyed) return;
    if (node->m_persistentRoot) {
        Log::Warning("the persistent root cannot be destroyed; use SceneLoader::Shutdown");
        return;
    }
    node->MarkDestroyed();
    Pending().push_back(node);
}

void Node::DestroyPending() {
    // One deletion pass per scene for the whole frame, however many nodes went.
    auto& pending = Pending();
    std::vector<Scene*> scenes;
    // Callbacks inside Retire may queue more nodes; the loop picks them up in this same call.
    // Deletion waits until the queue is empty, so retired nodes stay allocated throughout.
    while (!pending.empty()) {
        Node* node = pending.front();
        pending.pop_front();
        Scene* scene = Retire(node);
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
    }
    for (Scene* scene : scenes) scene->DeleteMarked();
}

void Node::DestroyNow(Node* root) {
    Retire(root)->DeleteMarked();
}

// Returns the scene that must still run DeleteMarked. A round that notifies no component ends the
// loop; as each flag is set before its callback, no component is told twice.
Scene* Node::Retire(Node* root) {
    // Callbacks may add nodes or components to the dying subtree: repeat until all were told.
    for (bool notified = true; notified;) {
        notified = false;
        std::vector<Node*> nodes;
        root->CollectSubtree(nodes);
        for (Node* n : nodes) n->m_destroyed = true;
        for (Node* n : nodes) {
            for (std::size_t i = 0; i < n->m_components.size(); ++i) {
                Component* c = n->m_components[i].get();
                if (c->m_dying) continue;
                c->m_dying = true;
                c->Refresh();
                notified = true;
            }
        }
        // A separate pass, so the whole collected subtree has been refreshed before this round's
        // first OnDestroy. It has its own flag because Attach sets m_dying on components added to
        // a dying node: the pass above skips those, but they still need OnDestroy.
        for (Node* n : nodes) {
            for (std::size_t i = 0; i < n->m_components.size(); ++i) {
                Component* c = n->m_components[i].get();
                if (c->m_destroyNotified) continue;
                c->m_destroyNotified = true;
                c->StopAllRoutines();
                c->Call(&Component::OnDestroy);
                notified = true;
            }
        }
    }
    if (root->m_parent != nullptr) {
        std::erase(root->m_parent->m_children, root);
        root->m_parent = nullptr;
    } else {
        root->m_scene->RemoveRoot(root);
    }
    std::vector<Node*> nodes;
    root->CollectSubtree(nodes);
    // Set after the last callback and over a fresh collection, so nodes added during the rounds
    // are included.
    for (Node* n : nodes) n->m_deleting = true;
    return root->m_scene;
}

void Node::SendTriggerEnter(Collider& other) {
    DeliverTrigger(other, true);
}

void Node::SendTriggerExit(Collider& other) {
    DeliverTrigger(other, false);
}

void Node::DeliverTrigger(Collider& other, bool enter) {
    if (m_destroyed) return;
    ComponentRegistry::CallbackScope scope;
    // Components added by a callback are reached by the index loop and get the contact too. A
    // std::exception from one component is logged and the others are still called.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        try {
            if (enter) {
                c->OnTriggerEnter(other);
            } else {
                c->OnTriggerExit(other);
            }
        } catch (const std::exception& e) {
            Log::Error("exception in a trigger callback of \"" + m_name + "\": " + e.what());
        }
    }
}

}  // namespace Quillfen::Platform
