#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class Node;
class PooledObject;

// Objects kept for reuse, by name. A template is a builder that creates the object's nodes under
// the parent it is given and returns the object's root; the root is renamed to the template's
// name. The pool's objects are nodes of the pool's scene, so they go with it.
class ObjectPool : public Component {
public:
    using Builder = std::function<Node*(Node& parent)>;

    // The pool of the active scene: the newest live pool, or a new one on a node "ObjectPool" of
    // the active scene.
    static ObjectPool& Instance();

    // Creates `preload` objects at once (inactive). With allowGrowth, Spawn builds another object
    // when none is free. A name that is already registered, or an empty builder, is refused.
    bool Register(const std::string& name, Builder builder, int preload, bool allowGrowth);
    bool IsRegistered(std::string_view name) const;
    // The builder registered under that name, or nullptr (a theme dresses the level's templates).
    const Builder* TemplateOf(std::string_view name) const;

    // A free object of that name, placed at the world position and rotation (Euler degrees) and
    // activated; nullptr when the name is unknown, or none is free and growth is off. The object
    // comes back below the pool's node; its colliders start without a sweep, where it is placed.
    Node* Spawn(std::string_view name, Vector3 position, Vector3 rotation = Vector3::Zero());
    // Deactivates the object and keeps it for the next Spawn. Objects that are not this pool's
    // are destroyed; returning a free object does nothing.
    void Return(Node* node);

    std::size_t FreeCount(std::string_view name) const;
    std::size_t InUseCount(std::string_view name) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PooledObject;

    struct Entry {
        Builder builder;
        bool allowGrowth = false;
        std::vector<PooledObject*> free;
        std::size_t total = 0;
    };

    PooledObject* Build(const std::string& name, Entry& entry);
    void Lost(PooledObject& object);

    Node* m_freeParent = nullptr;  // inactive holder of the free objects
    std::map<std::string, Entry, std::less<>> m_entries;
    std::vector<PooledObject*> m_objects;  // every object of the pool, free or not
};

}  // namespace Quillfen::Platform
