#include "app/AnalyticsReport.h"

#include <algorithm>
#include <cstdio>

#include "online/TrackingEventName.h"
#include "online/TrackingEventParameterName.h"
#include "platform/engine/PlainText.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen::App {

double AnalyticsReport::SongCounts::CompletionRate() const {
    return Started > 0 ? static_cast<double>(Completed) / static_cast<double>(Started) : 0.0;
}

void AnalyticsReport::AddText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const Platform::JsonDocument doc = Platform::JsonDocument::Parse(line);
        const Platform::JsonView root = doc.Root();
        if (!doc.Ok() || !root.IsObject() || !root.Find("name").IsString() || !root.Find("id").IsString()) {
            ++m_unreadable;
            continue;
        }
        const std::string id(root.Find("id").AsString());
        if (m_seenIds.contains(id)) continue;
        m_seenIds.insert(id);
        const std::string name(root.Find("name").AsString());
        ++m_events;
        ++m_perName[name];
        std::int64_t time = 0;
        const Platform::JsonView session = root.Find("session");
        if (session.IsString() && root.Find("time").GetInt64(time)) {
            auto [it, fresh] = m_sessions.try_emplace(std::string(session.AsString()), Span{time, time});
            if (!fresh) {
                it->second.First = std::min(it->second.First, time);
                it->second.Last = std::max(it->second.Last, time);
            }
        }
        const bool started = name == TrackingEventName::SONG_START;
        const bool completed = name == TrackingEventName::SONG_COMPLETED;
        if (started || completed) {
            const Platform::JsonView params = root.Find("params");
            const Platform::JsonView song =
                params.IsObject() ? params.Find(TrackingEventParameterName::SONG_NAME) : Platform::JsonView();
            SongCounts& counts = m_songs[song.IsString() ? std::string(song.AsString()) : std::string()];
            if (started) ++counts.Started;
            if (completed) ++counts.Completed;
        }
    }
}

bool AnalyticsReport::AddFile(const std::filesystem::path& path, std::string* error) {
    const auto text = Platform::AtomicFile::Read(path, error);
    if (!text) return false;
    AddText(*text);
    return true;
}

std::int64_t AnalyticsReport::SongsStarted() const {
    std::int64_t n = 0;
    for (const auto& [song, counts] : m_songs) n += counts.Started;
    return n;
}

std::int64_t AnalyticsReport::SongsCompleted() const {
    std::int64_t n = 0;
    for (const auto& [song, counts] : m_songs) n += counts.Completed;
    return n;
}

double AnalyticsReport::MedianSessionSeconds() const {
    if (m_sessions.empty()) return 0.0;
    std::vector<std::int64_t> lengths;
    for (const auto& [id, span] : m_sessions) lengths.push_back(span.Last - span.First);
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = lengths.size();
    const double ms = n % 2 == 1 ? static_cast<double>(lengths[n / 2])
                                 : (static_cast<double>(lengths[n / 2 - 1]) + static_cast<double>(lengths[n / 2])) / 2.0;
    return ms / 1000.0;
}

namespace {

std::string Format(const char* format, auto... values) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, values...);
    return buf;
}

}  // namespace

std::string AnalyticsReport::Table() const {
    // Names as stored hold whatever a song's name held (newlines, terminal escapes): escaped,
    // each stays one row and sends the terminal nothing.
    const auto shown = [](const std::string& name) { return Platform::PlainText::Escaped(name); };
    std::size_t width = 20;
    for (const auto& [name, count] : m_perName) width = std::max(width, shown(name).size());
    for (const auto& [song, counts] : m_songs) width = std::max(width, shown(song).size());
    const int w = static_cast<int>(std::min<std::size_t>(width, 60));
    std::string out;
    out += Format("events: %lld in %zu sessions, median session %.1f s\n", static_cast<long long>(m_events),
                  m_sessions.size(), MedianSessionSeconds());
    if (m_unreadable > 0) out += Format("unreadable lines: %lld\n", static_cast<long long>(m_unreadable));
    out += Format("songs started: %lld, completed: %lld\n\n", static_cast<long long>(SongsStarted()),
                  static_cast<long long>(SongsCompleted()));
    out += Format("%-*s %10s\n", w, "event", "count");
    for (const auto& [name, count] : m_perName)
        out += Format("%-*.*s %10lld\n", w, w, shown(name).c_str(), static_cast<long long>(count));
    if (!m_songs.empty()) {
        out += Format("\n%-*s %10s %10s %10s\n", w, "song", "started", "completed", "rate");
        for (const auto& [song, counts] : m_songs)
            out += Format("%-*.*s %10lld %10lld %9.1f%%\n", w, w, shown(song).c_str(), static_cast<long long>(counts.Started),
                          static_cast<long long>(counts.Completed), counts.CompletionRate() * 100.0);
    }
    return out;
}

std::string AnalyticsReport::Json() const {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("events");
    w.Int(m_events);
    w.Key("unreadable_lines");
    w.Int(m_unreadable);
    w.Key("sessions");
    w.Int(static_cast<std::int64_t>(m_sessions.size()));
    w.Key("median_session_seconds");
    w.Double(MedianSessionSeconds());
    w.Key("events_per_name");
    w.BeginObject();
    for (const auto& [name, count] : m_perName) {
        w.Key(name);
        w.Int(count);
    }
    w.EndObject();
    w.Key("songs_started");
    w.Int(SongsStarted());
    w.Key("songs_completed");
    w.Int(SongsCompleted());
    w.Key("songs");
    w.BeginObject();
    for (const auto& [song, counts] : m_songs) {
        w.Key(song);
        w.BeginObject();
        w.Key("started");
        w.Int(counts.Started);
        w.Key("completed");
        w.Int(counts.Completed);
        w.Key("completion_rate");
        w.Double(counts.CompletionRate());
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return w.Take() + "\n";
}

}  // namespace Quillfen::App
