/*
 * Turns StepMania text into an ImportedChart in one pass from raw text to timed notes. Tags first
 * cuts the text into name and value pairs that remember their line, and Read then sorts them into
 * song-wide values and one Chart per note block. After a chart is picked, its timing text is
 * parsed into a Tempo, and its rows become objects measure by measure, each beat converted to
 * seconds by Tempo::Seconds. Tempo must be complete before the first row is placed. Line numbers
 * travel with the text through the stages, so that most errors can name a place in the file.
 */
#include "chart/StepManiaChartReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "chart/ChartParser.h"

namespace Quillfen::Corvala {
namespace {

struct Tag {
    std::string name;  // upper case
    std::string value;
    std::size_t line = 0;  // where the value starts
};

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The whole trimmed text has to be one finite number: "120 " passes, while "120x" fails because
// parsing stops before the end, and "inf" parses but is refused by isfinite.
bool Number(std::string_view s, double& out) {
    const std::string t = Trim(s);
    if (t.empty()) return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(out);
}

// The reason may quote characters taken from the chart text, so it goes through Printable before
// it is joined to the message.
std::string At(std::size_t line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + ChartParser::Printable(why);
}

// "#NAME:value;" tags with their lines; comments dropped.
bool Tags(std::string_view text, std::vector<Tag>& tags, std::string& error) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The inner loop stops on the newline and the outer ++i then steps over it, so the
            // line has to be counted here.
            if (i < text.size()) ++line;
            continue;
        }
        if (c != '#') {
            if (!std::isspace(static_cast<unsigned char>(c)))
                return (error = At(line, std::string("unexpected '") + c + "' outside a #TAG:value; pair"), false);
            continue;
        }
        Tag tag;
        const std::size_t tagLine = line;
        std::size_t j = i + 1;
        while (j < text.size() && text[j] != ':' && text[j] != ';' && text[j] != '\n') ++j;
        // The name must reach its ':' on the same line; a ';', a newline or the end of the text
        // before it is an error.
        if (j >= text.size() || text[j] != ':') return (error = At(tagLine, "a #TAG needs a ':' after its name"), false);
        tag.name = Upper(Trim(text.substr(i + 1, j - i - 1)));
        tag.line = line;
        std::size_t k = j + 1;
        for (; k < text.size() && text[k] != ';'; ++k) {
            if (text[k] == '/' && k + 1 < text.size() && text[k + 1] == '/') {
                while (k < text.size() && text[k] != '\n') ++k;
                // After a comment k rests on the newline, which is still counted and appended
                // below, so a comment at the end of a note row does not join that row to the next.
                if (k >= text.size()) break;
            }
            if (text[k] == '\n') ++line;
            // A tag that runs into the next one lost its ';'.
            if (text[k] == '#' && tag.name != "NOTES") {
                // The error names the line where the tag began, not the one where the next '#'
                // turned up.
                return (error = At(tagLine, "#" + tag.name + " has no ';' at its end"), false);
            }
            tag.value += text[k];
        }
        if (k >= text.size()) return (error = At(tagLine, "#" + tag.name + " has no ';' at its end"), false);
        tags.push_back(std::move(tag));
        // Leaves i on the ';', which the loop's own ++i then passes.
        i = k;
    }
    return true;
}

// Holds either the song-wide defaults or one chart. Timing stays as raw text here and is parsed
// for the picked chart alone, so bad timing in another chart does not fail the read.
struct Chart {
    std::string stepsType;
    std::string difficulty;
    std::string notes;
    std::size_t notesLine = 0;
    std::string bpms, stops, offset;
    std::size_t bpmsLine = 0, stopsLine = 0, offsetLine = 0;
};

// Position in the order from easiest to hardest, ignoring case. Edit ranks above Challenge, and an
// unknown name gets -1, below all the listed ones.
int Rank(const std::string& difficulty) {
    static const char* const kOrder[] = {"BEGINNER", "EASY", "MEDIUM", "HARD", "CHALLENGE", "EDIT"};
    const std::string d = Upper(difficulty);
    for (int i = 0; i < 6; ++i)
        if (d == kOrder[i]) return i;
    return -1;
}

struct Tempo {
    std::vector<std::pair<double, double>> bpms;   // beat, beats per minute
    std::vector<std::pair<double, double>> stops;  // beat, seconds
    double offset = 0;

    // Song time of a beat: the first tempo holds from the start, each change from its beat on.
    double Seconds(double beat) const {
        // Needs at least one tempo. With 120 BPM from beat 0 and 60 BPM from beat 4, beat 6 is 4 *
        // 60 / 120 + 2 * 60 / 60 = 4 seconds, less the offset.
        double t = -offset, from = 0, bpm = bpms.front().second;
        for (std::size_t i = 1; i < bpms.size() && bpms[i].first < beat; ++i) {
            t += (bpms[i].first - from) * 60 / bpm;
            from = bpms[i].first;
            bpm = bpms[i].second;
        }
        t += (beat - from) * 60 / bpm;
        // The comparison is strict, so a note exactly on the beat of a stop comes before the pause
        // and only later beats are delayed by it.
        for (const auto& [at, seconds] : stops)
            if (at < beat) t += seconds;
        return t;
    }
};

// Parses "beat=value,beat=value" into out. Empty text gives no pairs and a trailing comma is
// accepted, but an empty item between two commas fails. Zero is allowed only when positive is
// false, and a negative value fails either way. Errors name the line where the whole list starts.
bool Pairs(const std::string& value, std::size_t line, const char* name, bool positive,
           std::vector<std::pair<double, double>>& out, std::string& error) {
    std::string_view rest = value;
    while (!Trim(rest).empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const auto eq = item.find('=');
        double beat = 0, v = 0;
        if (eq == std::string_view::npos || !Number(item.substr(0, eq), beat) || !Number(item.substr(eq + 1), v) ||
            (positive && v <= 0) || v < 0)
            return (error = At(line, std::string("#") + name + " needs beat=value pairs" +
                                         (positive ? " with values above 0" : "")),
                    false);
        out.emplace_back(beat, v);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Seconds walks the tempo changes in beat order, which the file need not keep. Entries on the
    // same beat are ordered by value, so the larger BPM is the one that stays in force.
    std::stable_sort(out.begin(), out.end());
    return true;
}

}  // namespace

// Works on a local chart and assigns out only at the very end, so a failed read leaves the
// caller's object as it was.
bool StepManiaChartReader::Read(std::string_view text, const std::string& difficulty, ImportedChart& out,
                                std::string& error) {
    // Tags would reject a leading byte order mark as a character outside a tag.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Tag> tags;
    if (!Tags(text, tags, error)) return false;
    ImportedChart chart;
    Chart song;
    std::vector<Chart> charts;
    // The presence of NOTEDATA, not a file extension, decides which of the two layouts is read.
    const bool ssc = std::any_of(tags.begin(), tags.end(), [](const Tag& t) { return t.name == "NOTEDATA"; });
    for (const Tag& t : tags) {
        // Once a NOTEDATA has been seen, timing tags override the values of the latest chart;
        // before that they set the song's defaults.
        Chart& target = ssc && !charts.empty() ? charts.back() : song;
        if (t.name == "TITLE") chart.title = Trim(t.value);
        if (t.name == "ARTIST") chart.artist = Trim(t.value);
        if (t.name == "MUSIC") chart.musicFile = Trim(t.value);
        if (t.name == "BPMS") target.bpms = t.value, target.bpmsLine = t.line;
        if (t.name == "STOPS" || t.name == "FREEZES") target.stops = t.value, target.stopsLine = t.line;
        if (t.name == "OFFSET") target.offset = t.value, target.offsetLine = t.line;
        // A new chart starts as a copy of the song's values, so it inherits any timing it does not
        // set itself. The push may move the charts in memory, so target must not be used after it.
        if (t.name == "NOTEDATA") charts.push_back(song), charts.back().notes.clear();
        if (ssc && !charts.empty()) {
            if (t.name == "STEPSTYPE") charts.back().stepsType = Trim(t.value);
            if (t.name == "DIFFICULTY") charts.back().difficulty = Trim(t.value);
            if (t.name == "NOTES") charts.back().notes = t.value, charts.back().notesLine = t.line;
        } else if (!ssc && t.name == "NOTES") {
            // type:author:difficulty:meter:radar:data
            Chart c = song;
            // The copy of song above holds only the timing read so far, so in this layout the
            // timing tags have to come before #NOTES.
            std::vector<std::string> parts;
            std::size_t from = 0, lineOfData = t.line;
            for (int i = 0; i < 5; ++i) {
                const auto colon = t.value.find(':', from);
                if (colon == std::string::npos)
                    return (error = At(t.line, "#NOTES needs type:author:difficulty:meter:radar:notes"), false);
                parts.push_back(Trim(std::string_view(t.value).substr(from, colon - from)));
                lineOfData += static_cast<std::size_t>(std::count(t.value.begin() + static_cast<std::ptrdiff_t>(from),
                                                                  t.value.begin() + static_cast<std::ptrdiff_t>(colon), '\n'));
                from = colon + 1;
            }
            c.stepsType = parts[0];
            c.difficulty = parts[2];
            c.notes = t.value.substr(from);
            c.notesLine = lineOfData;
            charts.push_back(std::move(c));
        }
    }
    if (charts.empty()) return (error = "the file has no #NOTES", false);

    const Chart* picked = nullptr;
    std::string names;
    for (const Chart& c : charts) {
        names += (names.empty() ? "" : ", ") + c.difficulty;
        // A requested name takes the first match in any case. With no request a chart must rank
        // strictly higher to replace the current pick, so the first of equals stays.
        if (!difficulty.empty() ? Upper(c.difficulty) == Upper(difficulty)
                                : picked == nullptr || Rank(c.difficulty) > Rank(picked->difficulty))
            picked = &c;
        if (!difficulty.empty() && picked != nullptr) break;
    }
    // Reached only when a name was asked for, since otherwise the first chart is picked at once.
    // The search then ran to its end, so names lists every chart.
    if (picked == nullptr)
        return (error = "no chart of difficulty \"" + ChartParser::Printable(difficulty) + "\" (there are: " +
                        ChartParser::Printable(names) + ")",
                false);
    chart.difficulty = picked->difficulty;

    Tempo tempo;
    if (!Pairs(picked->bpms, picked->bpmsLine, "BPMS", true, tempo.bpms, error)) return false;
    // Seconds reads the first tempo without checking, so an empty list must stop here.
    if (tempo.bpms.empty()) return (error = At(picked->bpmsLine, "#BPMS is missing or empty"), false);
    if (!Pairs(picked->stops, picked->stopsLine, "STOPS", false, tempo.stops, error)) return false;
    if (!Trim(picked->offset).empty() && !Number(picked->offset, tempo.offset))
        return (error = At(picked->offsetLine, "#OFFSET is not a number"), false);

    // Measures split by ',', rows one per line, one character per column.
    std::size_t line = picked->notesLine, columns = 0, measure = 0;
    std::vector<std::pair<std::string, std::size_t>> rows;
    // An index stays valid while objects grows, where a pointer might not.
    std::map<std::size_t, std::size_t> openHolds;  // column -> index of its hold
    const auto flush = [&]() -> bool {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A measure is four beats shared evenly by its rows: row 3 of 8 in measure 2 falls on
            // beat 8 + 1.5 = 9.5.
            const double beat = 4.0 * static_cast<double>(measure) + 4.0 * static_cast<double>(r) / static_cast<double>(rows.size());
            const double t = tempo.Seconds(beat);
            const auto& [row, rowLine] = rows[r];
            // The first row of the chart fixes the column count for all later measures.
            if (columns == 0) columns = row.size();
            if (row.size() != columns)
                return (error = At(rowLine, "a row of " + std::to_string(row.size()) + " columns among rows of " +
                                                std::to_string(columns)),
                        false);
            for (std::size_t c = 0; c < row.size(); ++c) {
                const char n = row[c];
                ImportedChart::HitObject h{t, t, false, static_cast<int>(c), rowLine};
                switch (n) {
                    case '0':
                        break;
                    case '1':
                    case 'L':
                        chart.objects.push_back(h);
                        break;
                    case '2':
                    case '4':
                        h.held = true;
                        // Must be taken before the push, when the size is still the index of the
                        // new object.
                        openHolds[c] = chart.objects.size();
                        chart.objects.push_back(h);
                        break;
                    case '3': {
                        const auto open = openHolds.find(c);
                        if (open == openHolds.end()) return (error = At(rowLine, "a hold tail with no hold"), false);
                        chart.objects[open->second].end = t;
                        openHolds.erase(open);
                        break;
                    }
                    case 'M':
                    case 'F':
                    case 'K':
                        ++chart.skipped;
                        break;
                    default:
                        return (error = At(rowLine, std::string("unknown note '") + n + "'"), false);
                }
            }
        }
        rows.clear();
        // Counts measures without rows too, so an empty one still takes up its four beats.
        ++measure;
        return true;
    };
    std::string row;
    // Runs one step past the end with a made-up newline, so a last row without a line break is
    // still stored.
    for (std::size_t i = 0; i <= picked->notes.size(); ++i) {
        const char c = i < picked->notes.size() ? picked->notes[i] : '\n';
        if (c == ',' || c == '\n') {
            // Blank lines must not become rows, because the row count sets the spacing of the
            // measure.
            if (!row.empty()) rows.emplace_back(row, line);
            row.clear();
            if (c == ',' && !flush()) return false;
            if (c == '\n') ++line;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) row += c;
    }
    // The last measure usually has no comma after it and is flushed here.
    if (!rows.empty() && !flush()) return false;
    // Has to come before the sort, which would make the stored indices point at other objects.
    if (!openHolds.empty())
        return (error = At(chart.objects[openHolds.begin()->second].line, "a hold that never ends"), false);
    if (chart.objects.empty()) return (error = "the chart has no notes we play", false);
    // Stable, so notes that start together keep their column order.
    std::stable_sort(chart.objects.begin(), chart.objects.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    // Gaps run from start to start, whatever the length of a hold: starts at 1.0, 1.5 and 3.5 open
    // a section at 3.5. The first note adds no entry.
    for (std::size_t i = 1; i < chart.objects.size(); ++i)
        if (chart.objects[i].start - chart.objects[i - 1].start >= SectionPause)
            chart.sectionStarts.push_back(chart.objects[i].start);
    chart.skippedKind = "mines and fakes";
    out = std::move(chart);
    return true;
}

}  // namespace Quillfen::Corvala
