#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "chart/TypeOfData.h"

namespace Quillfen::Service {

// The highest score a song can give, which the leaderboard refuses to go past. With the songs'
// storage (a folder holding the catalogue "ListSongServers.json" and the charts
// "Music/<name>.json", laid out as on the storage servers) it is worked out from the song's chart;
// for a song the storage does not hold, and without storage, it is the configured ceiling.
class SongScoreCeiling {
public:
    SongScoreCeiling(std::optional<std::filesystem::path> songsFolder, std::int64_t fallbackCeiling,
                     std::int32_t perfectPoint);

    std::int64_t For(std::int32_t songID);

    // Every note but a colour switch scores at most a perfect hit during fever: twice the
    // perfect points. A level pass cannot score more.
    static std::int64_t MaxScore(const Corvala::TypeOfData::SongDataModel& chart, std::int32_t perfectPoint);

private:
    std::optional<std::int64_t> FromChart(std::int32_t songID);

    std::optional<std::filesystem::path> m_songsFolder;
    std::int64_t m_fallback;
    std::int32_t m_perfectPoint;
    std::mutex m_mutex;
    std::map<std::int32_t, std::int64_t> m_known;
};

}  // namespace Quillfen::Service
