/*
 * Folds game events one at a time into running counts kept in ordered maps, and works out the
 * derived figures only when asked. Text passed to Add is parsed and handed to the JsonView
 * overload, which does the counting, fills the song or location maps by event name and widens the
 * session's time span. Session lengths and the median are computed from those spans on each call,
 * so events may be added in any order and between reads. ToJson writes the counts and the derived
 * figures as one object.
 */
#include "service/web/AnalyticsSummary.h"

#include <algorithm>
#include <ctime>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "online/TrackingEventName.h"
#include "online/TrackingEventParameterName.h"
#include "online/TrackingManager.h"

namespace Quillfen::Service {
namespace {

using Platform::JsonView;

// Upper bounds in seconds, ascending, each belonging to the bucket above it. Five bounds make six
// buckets, so a change here needs the same change in SessionLengthLabels, which ToJson indexes by
// bucket.
constexpr std::array<std::int64_t, 5> kSessionBounds{60, 5 * 60, 15 * 60, 30 * 60, 60 * 60};

std::string Day(std::int64_t timeMs) {
    // Division truncates towards zero, so a negative time with a remainder is moved down one
    // second: -1 ms becomes second -1 and falls on 1969-12-31, not 1970-01-01.
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000 - (timeMs % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    if (gmtime_r(&seconds, &tm) == nullptr) return "unknown";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Integers are accepted as well as strings and turned into decimal text; a value of another kind
// gives an empty string, which Add replaces with a placeholder key.
std::string TextParam(JsonView params, std::string_view key) {
    const JsonView v = params.Find(key);
    if (v.IsString()) return std::string(v.AsString());
    std::int64_t n = 0;
    if (v.GetInt64(n)) return std::to_string(n);
    return {};
}

}  // namespace

void AnalyticsSummary::Add(std::string_view eventJson) {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(eventJson);
    if (!doc.Ok()) {
        ++m_unreadable;
        return;
    }
    Add(doc.Root());
}

void AnalyticsSummary::Add(JsonView root) {
    if (!root.IsObject() || !root.Find("name").IsString()) {
        ++m_unreadable;
        return;
    }
    ++m_events;
    const std::string name(root.Find("name").AsString());
    const JsonView params = root.Find("params");
    std::int64_t time = 0;
    // The result is not checked: an event without a usable time still counts, under whatever day
    // the preset 0 gives.
    root.Find("time").GetInt64(time);
    ++m_perDay[Day(time)];
    ++m_byName[name];

    const JsonView session = root.Find("session");
    if (session.IsString() && !session.AsString().empty()) {
        // The first event of a session sets both ends of its span. Later ones only widen it, so
        // events arriving out of order still give the right length.
        auto [it, fresh] = m_sessions.try_emplace(std::string(session.AsString()), Span{time, time});
        if (!fresh) {
            it->second.first = std::min(it->second.first, time);
            it->second.last = std::max(it->second.last, time);
        }
    }

    const bool start = name == TrackingEventName::SONG_START;
    const bool completed = name == TrackingEventName::SONG_COMPLETED;
    if (start || completed || name == TrackingEventName::SONG_FAIL) {
        std::string song = TextParam(params, TrackingEventParameterName::SONG_NAME);
        if (song.empty()) song = "(no name)";
        SongFigures& f = m_songs[song];
        if (start) {
            ++f.Started;
        } else if (completed) {
            ++f.Completed;
        } else {
            ++f.Failed;
            std::int64_t progress = 0;
            params.Find(TrackingEventParameterName::SONG_PROGRESS).GetInt64(progress);
            progress = std::clamp<std::int64_t>(progress, 0, 100);
            // Ten percent per bucket, with 100 joining the last: 37 goes to bucket 3, while 100 /
            // 10 = 10 is capped to 9. The clamp above keeps a negative progress from turning into
            // a huge index.
            ++f.FailsByProgress[std::min<std::size_t>(FailBuckets - 1, static_cast<std::size_t>(progress / 10))];
            f.FailProgressSum += progress;
        }
    } else if (name == TrackingEventName::USER_LOCATION_DETECTED) {
        std::string where = TextParam(params, TrackingManager::INDEX);
        ++m_locations[where.empty() ? "(none)" : where];
    }
}

const std::vector<std::string>& AnalyticsSummary::SessionLengthLabels() {
    static const std::vector<std::string> labels{"under 1 min", "1-5 min", "5-15 min", "15-30 min", "30-60 min",
                                                 "over 1 h"};
    return labels;
}

std::vector<std::int64_t> AnalyticsSummary::SessionLengths() const {
    std::vector<std::int64_t> buckets(kSessionBounds.size() + 1, 0);
    for (const auto& [id, span] : m_sessions) {
        const std::int64_t seconds = (span.last - span.first) / 1000;
        // Stops at the first bound above the length: 59 s stays in bucket 0, exactly 60 s moves to
        // bucket 1, and 3600 s or more passes all five bounds into the last.
        std::size_t b = 0;
        while (b < kSessionBounds.size() && seconds >= kSessionBounds[b]) ++b;
        ++buckets[b];
    }
    return buckets;
}

std::int64_t AnalyticsSummary::SongsStarted() const {
    std::int64_t n = 0;
    for (const auto& [song, f] : m_songs) n += f.Started;
    return n;
}

std::int64_t AnalyticsSummary::SongsCompleted() const {
    std::int64_t n = 0;
    for (const auto& [song, f] : m_songs) n += f.Completed;
    return n;
}

double AnalyticsSummary::MedianSessionSeconds() const {
    if (m_sessions.empty()) return 0.0;
    std::vector<std::int64_t> lengths;
    lengths.reserve(m_sessions.size());
    for (const auto& [id, span] : m_sessions) lengths.push_back(span.last - span.first);
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = lengths.size();
    // Sorted lengths of 10000, 20000, 40000 and 90000 ms give (20000 + 40000) / 2 = 30000, so 30
    // seconds.
    const double ms = n % 2 == 1 ? static_cast<double>(lengths[n / 2])
                                 : (static_cast<double>(lengths[n / 2 - 1]) + static_cast<double>(lengths[n / 2])) / 2.0;
    return ms / 1000.0;
}

std::string AnalyticsSummary::ToJson() const {
    Platform::JsonWriter w;
    auto counts = [&](const char* key, const std::map<std::string, std::int64_t>& values) {
        w.Key(key);
        w.BeginObject();
        for (const auto& [k, v] : values) {
            w.Key(k);
            w.Int(v);
        }
        w.EndObject();
    };
    w.BeginObject();
    w.Key("events");
    w.Int(m_events);
    w.Key("unreadable");
    w.Int(m_unreadable);
    counts("eventsPerDay", m_perDay);
    counts("eventsByName", m_byName);
    w.Key("songs");
    w.BeginArray();
    // An array in map order, so a song's position here equals its position when iterating Songs();
    // the dashboard page numbers its failure plots by that position.
    for (const auto& [song, f] : m_songs) {
        w.BeginObject();
        w.Key("song");
        w.String(song);
        w.Key("started");
        w.Int(f.Started);
        w.Key("completed");
        w.Int(f.Completed);
        w.Key("failed");
        w.Int(f.Failed);
        w.Key("completionRate");
        w.Double(f.CompletionRate());
        w.Key("failsByProgress");
        w.BeginArray();
        for (std::int64_t n : f.FailsByProgress) w.Int(n);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("sessions");
    w.Int(static_cast<std::int64_t>(m_sessions.size()));
    w.Key("medianSessionSeconds");
    w.Double(MedianSessionSeconds());
    w.Key("sessionLengths");
    w.BeginObject();
    const std::vector<std::int64_t> lengths = SessionLengths();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        w.Key(SessionLengthLabels()[i]);
        w.Int(lengths[i]);
    }
    w.EndObject();
    counts("locations", m_locations);
    w.EndObject();
    return w.Take();
}

}  // namespace Quillfen::Service
