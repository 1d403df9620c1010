#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonRecord.h"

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

    // An entry read from one database child (its raw JSON); none for a missing record.
    static std::optional<LeaderboardSongData> CreateScoreFromRecord(std::string_view record) {
        LeaderboardSongData entry;
        if (!Platform::JsonRecord::FromText(record, entry)) return std::nullopt;
        return entry;
    }
};

}  // namespace Quillfen
