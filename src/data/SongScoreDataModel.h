#pragma once

#include <cstdint>

namespace Quillfen {

// Best result of one song.
struct SongScoreDataModel {
    std::int32_t ID = 0;
    std::int32_t Score = 0;
    std::int32_t Star = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("Score", self.Score);
        v("Star", self.Star);
    }
};

}  // namespace Quillfen
