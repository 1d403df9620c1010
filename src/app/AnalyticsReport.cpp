/*
 * Turns event lines into a summary and gives it as a table for people or JSON for programs.
 * AddFile reads a whole file and hands it to AddText, which splits it into lines, drops repeats by
 * id and passes the rest to the summary. Both can be called repeatedly, and the seen ids and
 * counts carry over between calls. Table and Json just read what has been gathered so far.
 */
#include "app/AnalyticsReport.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/PlainText.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen::App {

// With ids a, b, a, then a blank line and a line that is not JSON, two events reach the summary
// and one line counts as unreadable. An object without a string name and a string id is unreadable
// too.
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
        // A file and its resent copy hold the same events: each id counts once.
        if (!m_seenIds.insert(std::string(root.Find("id").AsString())).second) continue;
        m_summary.Add(root);
    }
}

bool AnalyticsReport::AddFile(const std::filesystem::path& path, std::string* error) {
    const auto text = Platform::AtomicFile::Read(path, error);
    // Nothing has been added at this point, so a failed read leaves the counts of earlier files as
    // they were.
    if (!text) return false;
    AddText(*text);
    return true;
}

namespace {

// Values go to snprintf as they are, so each must match its conversion: hence the long long casts
// and c_str at the calls. Text past 511 characters is cut.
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
    for (const auto& [name, count] : EventsPerName()) width = std::max(width, shown(name).size());
    for (const auto& [song, counts] : Songs()) width = std::max(width, shown(song).size());
    // Names are measured after escaping, as they are printed. A longest name of 72 gives a column
    // of 60, and the precision in the row formats cuts the name to fit; short names still get 20.
    const int w = static_cast<int>(std::min<std::size_t>(width, 60));
    std::string out;
    out += Format("events: %lld in %zu sessions, median session %.1f s\n", static_cast<long long>(Events()),
                  Sessions(), MedianSessionSeconds());
    if (UnreadableLines() > 0) out += Format("unreadable lines: %lld\n", static_cast<long long>(UnreadableLines()));
    out += Format("songs started: %lld, completed: %lld\n\n", static_cast<long long>(SongsStarted()),
                  static_cast<long long>(SongsCompleted()));
    out += Format("%-*s %10s\n", w, "event", "count");
    // The width is passed twice, once to pad and once to cut. The escaped text is a temporary that
    // lives until the whole statement ends, so its c_str stays valid during Format.
    for (const auto& [name, count] : EventsPerName())
        out += Format("%-*.*s %10lld\n", w, w, shown(name).c_str(), static_cast<long long>(count));
    if (!Songs().empty()) {
        out += Format("\n%-*s %10s %10s %10s\n", w, "song", "started", "completed", "rate");
        for (const auto& [song, counts] : Songs())
            out += Format("%-*.*s %10lld %10lld %9.1f%%\n", w, w, shown(song).c_str(), static_cast<long long>(counts.Started),
                          static_cast<long long>(counts.Completed), counts.CompletionRate() * 100.0);
    }
    return out;
}

// Names go in as stored, without the table's escaping or cut, and rates as fractions: 75.0% in the
// table is 0.75 here. The unreadable count is written even when it is 0.
std::string AnalyticsReport::Json() const {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("events");
    w.Int(Events());
    w.Key("unreadable_lines");
    w.Int(UnreadableLines());
    w.Key("sessions");
    w.Int(static_cast<std::int64_t>(Sessions()));
    w.Key("median_session_seconds");
    w.Double(MedianSessionSeconds());
    w.Key("events_per_name");
    w.BeginObject();
    for (const auto& [name, count] : EventsPerName()) {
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
    for (const auto& [song, counts] : Songs()) {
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
    // RunReport prints with fputs, which adds no newline of its own.
    return w.Take() + "\n";
}

}  // namespace Quillfen::App
