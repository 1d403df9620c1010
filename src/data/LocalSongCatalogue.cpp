/*
 * Keeps the player's imported songs as a JSON list plus two files per song in the data folder.
 * Load rebuilds the songs in memory and the next free ID from the list, and Add writes a new
 * song's files, then the list, then updates memory. Call Load before Add: without it, Add numbers
 * from FirstID and writes a list holding only the new song. A list that fails to read sets a flag
 * that makes Add refuse.
 */
#include "data/LocalSongCatalogue.h"

#include <algorithm>
#include <filesystem>

#include "core/Enums.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen {
namespace {

constexpr std::size_t kMaxListBytes = 16u << 20;

std::string SongFile(std::int32_t id, const char* extension) {
    return "Music/local_" + std::to_string(id) + extension;
}

}  // namespace

ItemPrice LocalSongCatalogue::OwnPrice() {
    return {static_cast<std::int32_t>(PriceType::Free), 0};
}

bool LocalSongCatalogue::Load(std::string* error) {
    m_songs.clear();
    m_nextId = FirstID;
    m_damaged = false;
    const auto path = Platform::DataFolder::Resolve(FileName);
    std::error_code ec;
    // No list yet is a normal first start, so it counts as success with no songs.
    if (!path || !std::filesystem::exists(*path, ec)) return true;
    std::string reason;
    const auto text = Platform::AtomicFile::Read(*path, &reason, kMaxListBytes);
    Stored stored;
    Platform::JsonError json;
    if (!text || !Platform::JsonRecord::FromText(*text, stored, &json)) {
        m_damaged = true;
        if (error != nullptr)
            *error = std::string(FileName) + " does not read: " + (text ? json.Describe() : reason);
        return false;
    }
    // Only songs of our own numbering and name pattern: the list is a file anyone can edit.
    for (SongDataModel& song : stored.Songs) {
        // The name must match the ID exactly: 100002 goes only with "local_100002". Anything else
        // is left out of memory, and so out of the list the next Add writes.
        if (song.ID < FirstID || song.SongNameDownload != "local_" + std::to_string(song.ID)) continue;
        m_nextId = std::max(m_nextId, song.ID + 1);
        song.Price = OwnPrice();  // whatever the file says: the player's own song is theirs
        m_songs.push_back(std::move(song));
    }
    // The larger value wins: songs up to 100004 with a stored NextID of 100007 continue at 100007,
    // while a file without NextID continues at 100005.
    m_nextId = std::max(m_nextId, stored.NextID);
    return true;
}

std::optional<SongDataModel> LocalSongCatalogue::Find(std::int32_t id) const {
    for (const SongDataModel& song : m_songs)
        if (song.ID == id) return song;
    return std::nullopt;
}

std::optional<SongDataModel> LocalSongCatalogue::Add(const std::string& name, const std::string& author,
                                                     const std::string& chart, const std::string& oggMusic,
                                                     std::string& error) {
    if (m_damaged) {
        error = std::string(FileName) + " in the data folder does not read; move it away to add songs";
        return std::nullopt;
    }
    SongDataModel song;
    song.ID = m_nextId;
    song.Name = name;
    song.Author = author;
    song.SongNameDownload = "local_" + std::to_string(song.ID);
    song.Price = OwnPrice();
    const auto music = Platform::DataFolder::Resolve(SongFile(song.ID, ".ogg"));
    const auto chartPath = Platform::DataFolder::Resolve(SongFile(song.ID, ".json"));
    const auto listPath = Platform::DataFolder::Resolve(FileName);
    if (!music || !chartPath || !listPath) {
        error = "the data folder cannot hold the song";
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(music->parent_path(), ec);
    // A failure here leaves m_nextId as it was, so the next Add takes the same ID and writes to
    // the same paths.
    if (!Platform::AtomicFile::Write(*music, oggMusic, &error) || !Platform::AtomicFile::Write(*chartPath, chart, &error))
        return std::nullopt;

    // The new list is built on a copy, so memory still matches the old list if the write fails.
    Stored stored;
    stored.NextID = song.ID + 1;
    stored.Songs = m_songs;
    stored.Songs.push_back(song);
    if (!Platform::AtomicFile::Write(*listPath, Platform::JsonRecord::ToText(stored), &error)) return std::nullopt;
    m_songs = std::move(stored.Songs);
    m_nextId = stored.NextID;
    return song;
}

}  // namespace Quillfen
