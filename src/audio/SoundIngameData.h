#pragma once

#include <cstdint>
#include <string>

namespace Quillfen {

// One entry of the level's emitter pool, set up with the level scene.
struct SoundIngameData {
    std::string Event;                 // event path
    std::int32_t NumberPreload = 0;    // emitters created in advance
    bool AllowInstantiateMore = true;  // may create further emitters when all are busy
};

}  // namespace Quillfen
