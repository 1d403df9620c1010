#pragma once

#include <cstdint>
#include <string>

namespace Quillfen {

// One leaderboard entry of a song.
struct LeaderboardSongData {
    std::string UserID;
    std::string UserName;
    std::int32_t SongID = 0;
    std::int32_t Score = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("UserID", self.UserID);
        v("UserName", self.UserName);
        v("SongID", self.SongID);
        v("Score", self.Score);
    }
};

}  // namespace Quillfen
