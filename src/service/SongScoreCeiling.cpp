/*
 * Works out the highest score a song can give by counting the scoring notes of its chart. For
 * answers from a map of known songs and otherwise goes through the catalogue to the chart file,
 * falling back to the configured ceiling when a step fails. The map is shared between threads
 * under one mutex.
 */
#include "service/SongScoreCeiling.h"

#include <fstream>
#include <sstream>

#include "chart/ChartParser.h"
#include "core/Enums.h"
#include "data/ListSongServersConfig.h"
#include "platform/engine/Log.h"

namespace Quillfen::Service {
namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SongScoreCeiling::SongScoreCeiling(std::optional<std::filesystem::path> songsFolder, std::int64_t fallbackCeiling,
                                   std::int32_t perfectPoint)
    : m_songsFolder(std::move(songsFolder)), m_fallback(fallbackCeiling), m_perfectPoint(perfectPoint) {}

std::int64_t SongScoreCeiling::MaxScore(const Corvala::TypeOfData::SongDataModel& chart, std::int32_t perfectPoint) {
    std::int64_t scoring = 0;
    for (const auto& note : chart.eventList)
        if (note.NoteID != static_cast<std::int32_t>(SoundType::SOUND_GUN_Change)) ++scoring;
    // With 500 notes, 20 of them colour switches, and 100 perfect points, the ceiling is 480 * 2 *
    // 100 = 96000. The product is formed in 64 bits.
    return scoring * 2 * static_cast<std::int64_t>(perfectPoint);
}

std::int64_t SongScoreCeiling::For(std::int32_t songID) {
    if (!m_songsFolder) return m_fallback;
    // The lock is held while the files are read, so requests for the same new song read them once;
    // requests for other songs wait meanwhile.
    std::lock_guard lock(m_mutex);
    auto known = m_known.find(songID);
    if (known != m_known.end()) return known->second;
    const std::int64_t ceiling = FromChart(songID).value_or(m_fallback);
    // The fallback is remembered too, so a chart added to the folder later is not noticed by this
    // object.
    m_known.emplace(songID, ceiling);
    return ceiling;
}

std::optional<std::int64_t> SongScoreCeiling::FromChart(std::int32_t songID) {
    // The folder is dereferenced unchecked here: For, the one caller, returns early when there is
    // none.
    const std::optional<std::string> catalogueText = ReadFile(*m_songsFolder / "ListSongServers.json");
    ListSongServersConfig catalogue;
    if (!catalogueText || !ListSongServersConfig::Parse(*catalogueText, catalogue)) return std::nullopt;
    const SongDataModel* song = catalogue.GetSongData(songID);
    // The catalogue's parse keeps only safe file stems, so the name stays inside the folder.
    if (song == nullptr) return std::nullopt;
    const std::optional<std::string> chartText = ReadFile(*m_songsFolder / "Music" / (song->SongNameDownload + ".json"));
    Corvala::TypeOfData::SongDataModel chart;
    std::string error;
    if (!chartText || !Corvala::ChartParser::Parse(*chartText, chart, error)) {
        Platform::Log::Warning("song " + std::to_string(songID) + ": no usable chart, the configured ceiling applies");
        return std::nullopt;
    }
    return MaxScore(chart, m_perfectPoint);
}

}  // namespace Quillfen::Service
