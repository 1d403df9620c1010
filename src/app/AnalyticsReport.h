#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::App {

// A summary of stored analytics events (JSON lines as the analytics service writes them):
// events per name, songs started and completed, the completion rate per song and the median
// session length. An event seen twice (same id, as in a file and its resent copy) counts once.
class AnalyticsReport {
public:
    struct SongCounts {
        std::int64_t Started = 0;
        std::int64_t Completed = 0;
        // Completed / started, 0 for a song never started.
        double CompletionRate() const;
    };

    // Adds the events of one text; lines that are not events are counted in UnreadableLines.
    void AddText(std::string_view text);
    // Adds a file; false when it cannot be read (error gets the reason).
    bool AddFile(const std::filesystem::path& path, std::string* error);

    std::int64_t Events() const { return m_events; }
    std::int64_t UnreadableLines() const { return m_unreadable; }
    const std::map<std::string, std::int64_t>& EventsPerName() const { return m_perName; }
    std::int64_t SongsStarted() const;
    std::int64_t SongsCompleted() const;
    const std::map<std::string, SongCounts>& Songs() const { return m_songs; }
    std::size_t Sessions() const { return m_sessions.size(); }
    // Median over sessions of last event time minus first, in seconds (0 with no sessions).
    double MedianSessionSeconds() const;

    std::string Table() const;
    std::string Json() const;

private:
    struct Span {
        std::int64_t First = 0;
        std::int64_t Last = 0;
    };
    std::int64_t m_events = 0;
    std::int64_t m_unreadable = 0;
    std::map<std::string, std::int64_t> m_perName;
    std::map<std::string, SongCounts> m_songs;
    std::map<std::string, Span> m_sessions;
    std::set<std::string> m_seenIds;
};

}  // namespace Quillfen::App
