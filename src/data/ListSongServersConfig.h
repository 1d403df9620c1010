#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/SongDataModel.h"

namespace Quillfen {

// The song catalogue, in display order.
struct ListSongServersConfig {
    std::int32_t Version = 0;
    std::int32_t MinVersionSupport = 0;
    std::vector<SongDataModel> ListSong;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Version", self.Version);
        v("MinVersionSupport", self.MinVersionSupport);
        v("ListSong", self.ListSong);
    }

    // First song with the ID, or none.
    const SongDataModel* GetSongData(std::int32_t songID) const;
    // The songs of the IDs, in the order of the IDs; unknown IDs skipped.
    std::vector<SongDataModel> GetListSong(const std::vector<std::int32_t>& listIDs) const;
    // Every song carrying the tag, in catalogue order.
    std::vector<SongDataModel> GetListSong(SongTag tag) const;
    const std::vector<SongDataModel>& GetAllSong() const { return ListSong; }

    // Parses a catalogue text and drops the songs whose file names are unsafe. False (record
    // unchanged) when the text is not a JSON object.
    static bool Parse(std::string_view text, ListSongServersConfig& out);
    // A download name is used as a file stem inside the Music folder: letters, digits, space,
    // '_', '.', '-', not starting with '.', at most 100 characters.
    static bool IsSafeDownloadName(std::string_view name);
    // Removes unsafe songs with a log line each; returns how many went.
    std::size_t DropUnsafeSongs();
};

}  // namespace Quillfen
