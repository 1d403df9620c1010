#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

class ObjectPool;

// Marks the root of a pooled object: which pool and name it belongs to, and whether it is free.
class PooledObject : public Component {
public:
    const std::string& PoolName() const { return m_name; }
    bool IsFree() const { return m_free; }
    ObjectPool* Pool() const { return m_pool; }

protected:
    void OnDestroy() override;

private:
    friend class ObjectPool;

    ObjectPool* m_pool = nullptr;
    std::string m_name;
    bool m_free = true;
};

}  // namespace Quillfen::Platform
