#pragma once

#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Quillfen {

// Base of the process-wide managers: Instance() returns the one instance, creating its node
// under the persistent root on first use. The instance lives until the platform shuts down.
template <class T>
class SingletonMono : public Platform::Component {
public:
    static T& Instance() {
        if (s_instance == nullptr) {
            Platform::Node* root = Platform::SceneLoader::PersistentRoot();
            Platform::Node* node = root->GetScene()->CreateNode(T::SingletonName(), root);
            s_instance = node->AddComponent<T>();
        }
        return *s_instance;
    }
    static bool HasInstance() { return s_instance != nullptr; }

    // Node name of the instance; managers may shadow it.
    static std::string SingletonName() { return typeid(T).name(); }

protected:
    void OnDestroy() override {
        if (s_instance == static_cast<T*>(this)) s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

}  // namespace Quillfen
