#pragma once

#include <cstdint>

namespace Quillfen {

// Version of the game data as a whole and of the catalogue that goes with it.
struct GameConfigVersion {
    std::int32_t Version = 0;
    std::int32_t VersionSongServes = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Version", self.Version);
        v("VersionSongServes", self.VersionSongServes);
    }
};

}  // namespace Quillfen
