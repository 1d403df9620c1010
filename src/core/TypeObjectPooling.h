#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/ObjectPool.h"

namespace Quillfen::Corvala {

// One pool entry of a theme: a template (its name and builder) and how many to make in advance.
struct TypeObjectPooling {
    std::string Name;
    Platform::ObjectPool::Builder Template;
    std::int32_t instancesToPreload = 60;
};

}  // namespace Quillfen::Corvala
