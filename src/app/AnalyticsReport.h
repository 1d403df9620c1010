#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "service/web/AnalyticsSummary.h"

namespace Quillfen::App {

// A summary of stored analytics events (JSON lines as the analytics service writes them):
// events per name, songs started and completed, the completion rate per song and the median
// session length. An event seen twice (same id, as in a file and its resent copy) counts once.
class AnalyticsReport {
public:
    using SongCounts = Service::AnalyticsSummary::SongFigures;

    // Adds the events of one text; lines that are not events are counted in UnreadableLines.
    void AddText(std::string_view text);
    // Adds a file; false when it cannot be read (error gets the reason).
    bool AddFile(const std::filesystem::path& path, std::string* error);

    // The figures are the service dashboard's, so a report and the dashboard agree.
    std::int64_t Events() const { return m_summary.Events(); }
    std::int64_t UnreadableLines() const { return m_unreadable + m_summary.Unreadable(); }
    const std::map<std::string, std::int64_t>& EventsPerName() const { return m_summary.EventsByName(); }
    std::int64_t SongsStarted() const { return m_summary.SongsStarted(); }
    std::int64_t SongsCompleted() const { return m_summary.SongsCompleted(); }
    const std::map<std::string, SongCounts>& Songs() const { return m_summary.Songs(); }
    std::size_t Sessions() const { return m_summary.Sessions(); }
    // Median over sessions of last event time minus first, in seconds (0 with no sessions).
    double MedianSessionSeconds() const { return m_summary.MedianSessionSeconds(); }

    std::string Table() const;
    std::string Json() const;

private:
    Service::AnalyticsSummary m_summary;
    std::int64_t m_unreadable = 0;
    std::set<std::string> m_seenIds;
};

}  // namespace Quillfen::App
