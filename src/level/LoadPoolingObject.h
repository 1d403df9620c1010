#pragma once

#include <cstdint>
#include <vector>

#include "core/TypeObjectPooling.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// Registers a theme's road objects in the pool when the theme is applied: its note objects (box
// first, colour-switch gate second) and its hit effects, indexed by colour.
class LoadPoolingObject : public Platform::Component {
public:
    // False, with nothing changed, when the theme brings fewer than the two note objects.
    bool LoadTheme(const std::vector<TypeObjectPooling>& listTypeNotes,
                   const std::vector<TypeObjectPooling>& listTypeVfxs);

private:
    void Register(const TypeObjectPooling& entry);

    const TypeObjectPooling* item = nullptr;
    std::int32_t m_listCount = 0;
};

}  // namespace Quillfen::Corvala
