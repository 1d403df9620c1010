#pragma once

#include <cstdint>
#include <vector>

namespace Quillfen::Corvala {

// Where the level put one note when it spawned it: its box (or a gate's new colour), its props
// and whether a key rode on it. Collected only when a tool asks for it.
struct NoteSpawnRecord {
    struct Prop {
        float x = 0;
        std::int32_t color = 0;
    };
    bool spawned = false;
    float x = 0;
    std::int32_t color = 0;
    std::vector<Prop> props;
    bool key = false;
};

}  // namespace Quillfen::Corvala
