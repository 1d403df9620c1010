#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class Scene;
class Collider;

// A thing in a scene: name, layer, active flag, place in the hierarchy, transform and
// components. Created only by Scene::CreateNode and owned by its scene; removed with Destroy.
class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int GetLayer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    // Deactivating calls OnDisable of the enabled components here and below (their routines
    // stop); reactivating calls OnEnable.
    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }

    Node* GetParent() const { return m_parent; }
    // nullptr makes it a root of its scene. A parent in another scene (for example the
    // persistent root) moves the node, with its children, into that scene. Parenting to itself
    // or to one of its descendants is refused. With worldPositionStays the world position and
    // scale are kept; otherwise the local values are.
    void SetParent(Node* parent, bool worldPositionStays = false);
    const std::vector<Node*>& GetChildren() const { return m_children; }
    // Place among its siblings (roots: among the scene's roots); later siblings draw on top.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Node* FindChild(std::string_view name) const;  // direct child by name
    Node* Find(std::string_view path) const;       // "a/b/c" below this node

    Vector3 GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 position) { m_localPosition = position; }
    // World position: parents' positions and scales apply; rotation does not move children.
    Vector3 GetPosition() const;
    void SetPosition(Vector3 position);
    Vector3 GetLocalEulerAngles() const { return m_localEulerAngles; }  // degrees
    void SetLocalEulerAngles(Vector3 degrees) { m_localEulerAngles = degrees; }
    Vector3 GetLocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) { m_localScale = scale; }
    Vector3 GetLossyScale() const;  // product of the scales up to the root

    // Awake runs at once, then OnEnable when the node is active in the hierarchy.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // This node first, then its descendants depth-first; inactive nodes are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const Node& n) { return (found = n.GetComponent<T>()) != nullptr; });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        Visit(includeInactive, [&](const Node& n) {
            for (T* t : n.GetComponents<T>()) found.push_back(t);
            return false;
        });
        return found;
    }
    // This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->m_parent) {
            if (T* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return m_components.size(); }

    Scene* GetScene() const { return m_scene; }

    // Deferred to the end of the frame (of the next frame when called between frames); then
    // OnDisable and OnDestroy run for its components and its children's, and the nodes go.
    // Until then the node exists, but its components get no more Start/Update/LateUpdate.
    static void Destroy(Node* node);
    bool IsDestroyed() const { return m_destroyed; }

    // Delivers a trigger contact to every component of this node (used by the physics stage).
    void SendTriggerEnter(Collider& other);
    void SendTriggerExit(Collider& other);

private:
    friend class Scene;
    friend class SceneLoader;
    friend class Runtime;

    Node(Scene* scene, std::string name, Node* parent);

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    void MarkDestroyed();
    void CollectSubtree(std::vector<Node*>& out);
    // Stops visiting when visit returns true.
    bool Visit(bool includeInactive, const std::function<bool(const Node&)>& visit) const;
    void DeliverTrigger(Collider& other, bool enter);
    bool IsAncestorOf(const Node* node) const;
    std::vector<Node*>& Siblings() const;

    // Runs OnDisable/OnDestroy for the subtree and deletes it, now.
    static void DestroyNow(Node* node);
    // DestroyNow without the deletion: the subtree is detached and marked for its scene to delete.
    static Scene* Retire(Node* node);
    // The destruction stage of the frame.
    static void DestroyPending();

    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
    bool m_deleting = false;
    bool m_persistentRoot = false;
    Scene* m_scene = nullptr;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    Vector3 m_localPosition;
    Vector3 m_localEulerAngles;
    Vector3 m_localScale = Vector3::One();
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace Quillfen::Platform
