/*
 * Looks songs up in the catalogue and guards what may enter it. Parse turns a text into a record,
 * removes songs whose download name could not serve as a file stem, and only then hands the result
 * over. The lookups scan ListSong from the front, so its order decides the order by tag and which
 * duplicate wins.
 */
#include "data/ListSongServersConfig.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen {
namespace {

// Explicit ASCII ranges keep the answer independent of the locale; bytes of accented UTF-8 letters
// fail.
bool IsSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '.' || c == '-';
}

}  // namespace

// The pointer leads into ListSong and is valid only until that vector changes.
const SongDataModel* ListSongServersConfig::GetSongData(std::int32_t songID) const {
    for (const auto& s : ListSong) {
        if (s.ID == songID) return &s;
    }
    return nullptr;
}

// An ID given twice yields its song twice.
std::vector<SongDataModel> ListSongServersConfig::GetListSong(
    const std::vector<std::int32_t>& listIDs) const {
    std::vector<SongDataModel> out;
    for (std::int32_t id : listIDs) {
        if (const auto* s = GetSongData(id)) out.push_back(*s);
    }
    return out;
}

std::vector<SongDataModel> ListSongServersConfig::GetListSong(SongTag tag) const {
    std::vector<SongDataModel> out;
    for (const auto& s : ListSong) {
        if (std::find(s.Tags.begin(), s.Tags.end(), tag) != s.Tags.end()) out.push_back(s);
    }
    return out;
}

bool ListSongServersConfig::IsSafeDownloadName(std::string_view name) {
    // Size counts bytes: 100 pass, 101 do not. Refusing a leading dot rules out "." and "..".
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), IsSafeChar);
}

std::size_t ListSongServersConfig::DropUnsafeSongs() {
    const std::size_t before = ListSong.size();
    std::erase_if(ListSong, [](const SongDataModel& s) {
        if (IsSafeDownloadName(s.SongNameDownload)) return false;
        Platform::Log::Warning("catalogue song " + std::to_string(s.ID) + " skipped: unsafe download name (" +
                               std::to_string(s.SongNameDownload.size()) + " bytes)");
        return true;
    });
    return before - ListSong.size();
}

bool ListSongServersConfig::Parse(std::string_view text, ListSongServersConfig& out) {
    ListSongServersConfig parsed;
    if (!Platform::JsonRecord::FromText(text, parsed)) return false;
    parsed.DropUnsafeSongs();
    out = std::move(parsed);
    return true;
}

}  // namespace Quillfen
