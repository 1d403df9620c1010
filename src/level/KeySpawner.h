#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

class Box;

// Keys ride on a note box now and then, as long as the player holds fewer than three.
class KeySpawner : public Platform::Component {
public:
    static constexpr std::int32_t MaxKeys = 3;

    std::int32_t m_maxNoteDropKey = 100;
    bool m_canDropKey = true;

    bool CaculateSpawnKey(Box& boxParam);
    void CreateKey(Platform::Node& parent);
    void CollectKey();
    void UpdateCanDropKey();

protected:
    void Start() override;
};

}  // namespace Quillfen::Corvala
