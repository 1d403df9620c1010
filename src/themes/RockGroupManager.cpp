/*
 * Hangs the rocks' node under the given road; null changes nothing.
 */
#include "themes/RockGroupManager.h"

#include "platform/engine/Node.h"

namespace Quillfen::Corvala {

void RockGroupManager::SetParrentIsRoad(Platform::Node* road) {
    if (road != nullptr) GetNode().SetParent(road, true);
}

}  // namespace Quillfen::Corvala
