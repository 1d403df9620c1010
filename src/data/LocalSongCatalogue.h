#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/SongDataModel.h"

namespace Quillfen {

// The player's own songs (imported charts with their music), kept in the data folder beside the
// downloaded ones: the list in "LocalSongs.json", each song's music and chart under "Music/" as
// "local_<ID>.ogg" and "local_<ID>.json", where the sound manager looks for any song it does not
// have to download. IDs start at FirstID, far above the remote catalogue's, and are never reused.
//
// Nothing is lost on disk: a song's files are written before the list names it, the list is
// replaced whole, and a list that does not read is left as it is (adding refuses until it is
// moved away) rather than replaced by an empty one.
class LocalSongCatalogue {
public:
    static constexpr const char* FileName = "LocalSongs.json";
    static constexpr std::int32_t FirstID = 100000;
    // A song the player brought is never for sale: free, always owned.
    static ItemPrice OwnPrice();

    // Reads the list from the data folder; false with the reason when it exists and does not
    // read (the songs are then empty).
    bool Load(std::string* error = nullptr);
    const std::vector<SongDataModel>& Songs() const { return m_songs; }
    std::optional<SongDataModel> Find(std::int32_t id) const;

    // Stores a song: its music (Ogg Vorbis bytes) and chart text, then the list. Returns the new
    // record, or nothing with the reason.
    std::optional<SongDataModel> Add(const std::string& name, const std::string& author, const std::string& chart,
                                     const std::string& oggMusic, std::string& error);

private:
    struct Stored {
        std::int32_t NextID = FirstID;
        std::vector<SongDataModel> Songs;

        template <class Self, class V>
        static void Fields(Self& self, V& v) {
            v("NextID", self.NextID);
            v("Songs", self.Songs);
        }
    };

    std::vector<SongDataModel> m_songs;
    std::int32_t m_nextId = FirstID;
    bool m_damaged = false;
};

}  // namespace Quillfen
