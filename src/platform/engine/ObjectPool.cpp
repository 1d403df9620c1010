/*
 * Reuses node trees by template name. Register stores a builder and may preload objects; Spawn
 * takes one from the entry's free list or grows it through Build, and Return parks it below the
 * inactive "Free" node. The PooledObject on each root links it to its pool and template name, and
 * m_free guards against returning it twice. Live holds the pools between Awake and OnDestroy, for
 * Instance to search.
 */
#include "platform/engine/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/PooledObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Quillfen::Platform {
namespace {

std::vector<ObjectPool*>& Live() {
    static auto* live = new std::vector<ObjectPool*>;
    return *live;
}

}  // namespace

// Needs an active scene. A pool marked for destruction stays in Live until its OnDestroy, hence
// the IsDestroyed check; a new pool enters the list through Awake, inside AddComponent.
ObjectPool& ObjectPool::Instance() {
    for (auto it = Live().rbegin(); it != Live().rend(); ++it) {
        Node& node = (*it)->GetNode();
        if (!node.IsDestroyed() && node.GetScene() == SceneLoader::ActiveScene()) return **it;
    }
    return *SceneLoader::ActiveScene()->CreateNode("ObjectPool")->AddComponent<ObjectPool>();
}

void ObjectPool::Awake() {
    Live().push_back(this);
    m_freeParent = GetNode().GetScene()->CreateNode("Free", &GetNode());
    m_freeParent->SetActive(false);
}

void ObjectPool::OnDestroy() {
    std::erase(Live(), this);
    // Cuts the link from objects that are told of their destruction later or live outside the
    // pool's node. Return then treats them as foreign and destroys them.
    for (PooledObject* object : m_objects) object->m_pool = nullptr;
    m_objects.clear();
    m_entries.clear();
}

bool ObjectPool::Register(const std::string& name, Builder builder, int preload, bool allowGrowth) {
    if (!builder || m_entries.contains(name)) {
        Log::Warning("ObjectPool: \"" + name + "\" refused (already registered or no builder)");
        return false;
    }
    // References into a std::map survive later insertions, so entry stays valid even if a builder
    // registers another template.
    Entry& entry = m_entries[name];
    entry.builder = std::move(builder);
    entry.allowGrowth = allowGrowth;
    for (int i = 0; i < preload; ++i) {
        PooledObject* object = Build(name, entry);
        // A builder that fails stops the preload, but the name stays registered and the result is
        // still true.
        if (object == nullptr) break;
        entry.free.push_back(object);
    }
    return true;
}

bool ObjectPool::IsRegistered(std::string_view name) const {
    return m_entries.find(name) != m_entries.end();
}

// The pointer stays valid until OnDestroy clears the entries, as single entries are never removed.
const ObjectPool::Builder* ObjectPool::TemplateOf(std::string_view name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second.builder;
}

// Counts the new object in total but leaves the free list to the caller: Register adds it there,
// Spawn hands it out directly. Building below the inactive holder keeps the object inactive in the
// hierarchy from the start.
PooledObject* ObjectPool::Build(const std::string& name, Entry& entry) {
    Node* root = entry.builder(*m_freeParent);
    if (root == nullptr) {
        Log::Error("ObjectPool: the builder of \"" + name + "\" made nothing");
        return nullptr;
    }
    if (root->GetParent() != m_freeParent) root->SetParent(m_freeParent);
    root->SetName(name);
    root->SetActive(false);
    auto* object = root->AddComponent<PooledObject>();
    object->m_pool = this;
    object->m_name = name;
    object->m_free = true;
    m_objects.push_back(object);
    ++entry.total;
    return object;
}

Node* ObjectPool::Spawn(std::string_view name, Vector3 position, Vector3 rotation) {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        Log::Warning("ObjectPool: no template \"" + std::string(name) + "\"");
        return nullptr;
    }
    Entry& entry = it->second;
    PooledObject* object = nullptr;
    if (!entry.free.empty()) {
        object = entry.free.back();
        entry.free.pop_back();
    } else if (entry.allowGrowth) {
        object = Build(it->first, entry);
    }
    if (object == nullptr) return nullptr;
    object->m_free = false;
    Node& node = object->GetNode();
    // Order matters: SetPosition converts through the new parent, and activation comes last so
    // that callbacks see the object in place. The local scale is kept from the previous use.
    node.SetParent(&GetNode());
    node.SetPosition(position);
    node.SetLocalEulerAngles(rotation);
    node.SetActive(true);  // its colliders come back fresh: no sweep from where it was
    return &node;
}

void ObjectPool::Return(Node* node) {
    if (node == nullptr) return;
    auto* object = node->GetComponent<PooledObject>();
    if (object == nullptr || object->m_pool != this) {
        Log::Warning("ObjectPool: \"" + node->GetName() + "\" is not from this pool; destroyed");
        Node::Destroy(node);
        return;
    }
    if (object->m_free || node->IsDestroyed()) return;
    // Set before SetActive, whose callbacks might call Return again. The object enters the free
    // list last, so a Spawn from such a callback cannot take it half parked.
    object->m_free = true;
    node->SetActive(false);
    node->SetParent(m_freeParent);
    // The lookup cannot miss: entries go away only in OnDestroy, which first clears m_pool, and
    // the check above needs m_pool to be this pool.
    m_entries.find(object->m_name)->second.free.push_back(object);
}

// Forgets an object for good, so that neither OnDestroy nor Spawn touches it afterwards. Lowering
// total keeps InUseCount right: with total 5 and 2 free, losing a free one gives 4 - 1 = 3 in use,
// losing a used one 4 - 2 = 2.
void ObjectPool::Lost(PooledObject& object) {
    std::erase(m_objects, &object);
    auto it = m_entries.find(object.m_name);
    if (it == m_entries.end()) return;
    std::erase(it->second.free, &object);
    --it->second.total;
}

std::size_t ObjectPool::FreeCount(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? 0 : it->second.free.size();
}

std::size_t ObjectPool::InUseCount(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? 0 : it->second.total - it->second.free.size();
}

}  // namespace Quillfen::Platform
