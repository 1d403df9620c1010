#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonDocument.h"

namespace Quillfen::Service {

// The dashboard's figures, worked out from the collected events (each the JSON object the game
// sends: id, name, params, time in ms, session, user): events per day (UTC) and per name, song
// starts, completions and failures with where in the song each failure came (song_fail's
// "song_progress", the percent of the song's notes played), session lengths (first to last event
// of a session) and the players' locations (user_location_detected's value).
class AnalyticsSummary {
public:
    static constexpr std::size_t FailBuckets = 10;  // 0-9 %, 10-19 %, ... 90-100 %
    struct SongFigures {
        std::int64_t Started = 0;
        std::int64_t Completed = 0;
        std::int64_t Failed = 0;
        std::array<std::int64_t, FailBuckets> FailsByProgress{};
        std::int64_t FailProgressSum = 0;
        double CompletionRate() const { return Started > 0 ? static_cast<double>(Completed) / Started : 0.0; }
    };

    // Events that are not JSON objects with a name are counted as unreadable and left out.
    void Add(std::string_view eventJson);
    void Add(Platform::JsonView event);

    std::int64_t Events() const { return m_events; }
    std::int64_t Unreadable() const { return m_unreadable; }
    const std::map<std::string, std::int64_t>& EventsPerDay() const { return m_perDay; }
    const std::map<std::string, std::int64_t>& EventsByName() const { return m_byName; }
    const std::map<std::string, SongFigures>& Songs() const { return m_songs; }
    std::int64_t SongsStarted() const;
    std::int64_t SongsCompleted() const;
    const std::map<std::string, std::int64_t>& Locations() const { return m_locations; }
    std::size_t Sessions() const { return m_sessions.size(); }
    // Sessions by length, in the buckets of SessionLengthLabels.
    std::vector<std::int64_t> SessionLengths() const;
    static const std::vector<std::string>& SessionLengthLabels();
    // Of all sessions (the mean of the middle two for an even count); 0 without any.
    double MedianSessionSeconds() const;

    // Everything above as one JSON object, for the plots.
    std::string ToJson() const;

private:
    struct Span {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    std::int64_t m_events = 0;
    std::int64_t m_unreadable = 0;
    std::map<std::string, std::int64_t> m_perDay;
    std::map<std::string, std::int64_t> m_byName;
    std::map<std::string, SongFigures> m_songs;
    std::map<std::string, std::int64_t> m_locations;
    std::map<std::string, Span> m_sessions;
};

}  // namespace Quillfen::Service
