/*
 * Owns the nodes of a scene and tears them down. Ownership sits in one flat list, while a second
 * list of raw pointers names the roots from which searches and teardown start, so both must be
 * kept in step when a node is created, moved or destroyed. Teardown first destroys root by root
 * and then deletes whatever is still owned.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Node.h"

namespace Quillfen::Platform {

Scene::Scene(int buildIndex, std::string name) : m_buildIndex(buildIndex), m_name(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    if (parent != nullptr && parent->GetScene() != this)
        return parent->GetScene()->CreateNode(std::move(name), parent);
    std::unique_ptr<Node> node(new Node(this, std::move(name), parent));
    Node* raw = node.get();
    m_nodes.push_back(std::move(node));
    if (parent == nullptr) AddRoot(raw);
    return raw;
}

Node* Scene::FindNode(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        auto slash = name.find('/');
        for (Node* root : m_roots) {
            // For "A/B/C" a root named A is asked for "B/C". If it has no such path, the next root
            // named A is tried.
            if (root->GetName() != name.substr(0, slash)) continue;
            if (Node* found = root->Find(name.substr(slash + 1))) return found;
        }
        return nullptr;
    }
    // One root's whole tree is searched before the next root is looked at: with roots A and X, a
    // child X of A is found before the root X.
    for (Node* root : m_roots) {
        if (root->GetName() == name) return root;
        Node* found = nullptr;
        root->Visit(true, [&](const Node& n) {
            if (n.GetName() != name) return false;
            found = const_cast<Node*>(&n);
            return true;
        });
        if (found != nullptr) return found;
    }
    return nullptr;
}

void Scene::RemoveRoot(Node* node) {
    std::erase(m_roots, node);
}

// Only ownership and the scene pointer move, so Node pointers stay valid. m_roots of both scenes
// is left untouched.
void Scene::TransferSubtree(Node* root, Scene& target) {
    std::vector<Node*> subtree;
    root->CollectSubtree(subtree);
    for (Node* n : subtree) {
        auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [n](const auto& p) { return p.get() == n; });
        if (it == m_nodes.end()) continue;
        n->m_scene = &target;
        target.m_nodes.push_back(std::move(*it));
        m_nodes.erase(it);
    }
}

void Scene::DeleteMarked() {
    std::vector<std::unique_ptr<Node>> doomed;
    std::vector<std::unique_ptr<Node>> kept;
    for (auto& n : m_nodes) (n->m_deleting ? doomed : kept).push_back(std::move(n));
    // The list is whole again before the first node is deleted. With A, B and C owned and A and C
    // marked, it holds B while C and then A are deleted.
    m_nodes = std::move(kept);
    // Newest first, so children go before their parents.
    while (!doomed.empty()) doomed.pop_back();
}

void Scene::DestroyAll() {
    // Teardown callbacks may create nodes in this scene; they go too, within reason.
    for (int round = 0; !m_roots.empty(); ++round) {
        if (round == 1000) {
            Log::Error("scene \"" + m_name + "\" keeps creating nodes while being torn down");
            break;
        }
        // A copy, because destroying a root changes m_roots; the search below skips roots that an
        // earlier teardown has already removed.
        std::vector<Node*> roots = m_roots;
        for (Node* root : roots) {
            if (std::find(m_roots.begin(), m_roots.end(), root) != m_roots.end()) Node::DestroyNow(root);
        }
    }
    m_roots.clear();
    for (auto& n : m_nodes) n->m_deleting = true;
    DeleteMarked();
}

}  // namespace Quillfen::Platform
