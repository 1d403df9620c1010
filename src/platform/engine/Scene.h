#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Platform {

class Node;

// The nodes of one scene. Scenes are made by SceneLoader (from a registered builder); tearing a
// scene down runs OnDisable and OnDestroy of everything in it.
class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return m_buildIndex; }
    const std::string& Name() const { return m_name; }

    // A parent in another scene creates the node in that scene.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // First node with that name (active or not), depth-first from the roots; a name with '/' is a
    // path from a root.
    Node* FindNode(std::string_view name) const;
    const std::vector<Node*>& RootNodes() const { return m_roots; }
    std::size_t NodeCount() const { return m_nodes.size(); }

private:
    friend class Node;

    void DestroyAll();
    void AddRoot(Node* node) { m_roots.push_back(node); }
    void RemoveRoot(Node* node);
    // Moves a subtree's ownership into `target` (reparenting across scenes).
    void TransferSubtree(Node* root, Scene& target);
    // Deletes the nodes marked for deletion.
    void DeleteMarked();

    int m_buildIndex;
    std::string m_name;
    std::vector<std::unique_ptr<Node>> m_nodes;  // creation order
    std::vector<Node*> m_roots;
};

}  // namespace Quillfen::Platform
