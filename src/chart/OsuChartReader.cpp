/*
 * Turns the text of an .osu beatmap into an ImportedChart. A first pass walks the lines, remembers
 * the current section, and collects settings, timing points and raw hit objects. Only then are the
 * objects converted, since slider lengths depend on the timing points and the multiplier, and
 * columns on the mode and key count, wherever those stand in the file. Times are milliseconds in
 * the source and seconds in the result.
 */
#include "chart/OsuChartReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "chart/ChartParser.h"

namespace Quillfen::Corvala {
namespace {

// Dropping the carriage return lets files with Windows line ends compare equal to the expected
// words; a blank line becomes an empty view.
std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Keeps empty fields, so "a,,b" gives three, and returns at least one element even for empty
// input, which is why callers may read the first field unchecked.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    while (true) {
        const auto at = s.find(by);
        out.push_back(Trim(s.substr(0, at)));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The whole field must be a finite number: "12px" fails because parsing stops early, and "inf" or
// "nan" fail the last test.
bool Number(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// An uninherited point sets the beat length in milliseconds; any other point holds a negative
// percentage that changes only the slider velocity.
struct TimingPoint {
    double time = 0;
    double beatLength = 500;
    bool uninherited = true;
};

// Beat length (ms) and slider velocity in force at a moment.
void TimingAt(const std::vector<TimingPoint>& points, double time, double& beatLength, double& velocity) {
    beatLength = 500;
    velocity = 1;
    bool haveBeat = false;
    for (const TimingPoint& p : points) {
        // The search may stop only once a beat is known, so an object before the first uninherited
        // point still takes that point's beat length.
        if (p.time > time && haveBeat) break;
        if (p.uninherited) {
            beatLength = p.beatLength;
            // A new beat cancels the velocity set by earlier inherited points.
            velocity = 1;
            haveBeat = true;
        } else if (p.time <= time) {
            // A value of -50 gives velocity 2 and -200 gives 0.5. Read has already refused zero
            // and positive values here, so the division is defined.
            velocity = std::clamp(-100.0 / p.beatLength, 0.1, 10.0);
        }
    }
}

}  // namespace

// Returns false with a message in error at the first fault, and out is assigned only on success,
// so a failed read leaves it unchanged.
bool OsuChartReader::Read(std::string_view text, ImportedChart& out, std::string& error) {
    // A leading byte order mark would otherwise make the header comparison fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ImportedChart chart;
    std::vector<TimingPoint> timing;
    struct RawObject {
        double x = 0, time = 0;
        int type = 0;
        // These views point into text, which must stay alive until the second pass has finished.
        std::vector<std::string_view> fields;
        std::size_t line = 0;
    };
    std::vector<RawObject> raw;
    double sliderMultiplier = 1.4;
    int keys = 4;
    int mode = 0;
    std::string section;
    bool header = false;
    std::size_t lineNo = 0;
    // Reports the line in lineNo, so the second pass has to set it back to each object's own line.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + ChartParser::Printable(why);
        return false;
    };

    std::size_t pos = 0;
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        const std::string_view line = Trim(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        // Moving past the size ends the loop after a last line that has no newline.
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        if (line.empty() || line.substr(0, 2) == "//") continue;
        if (!header) {
            if (line.substr(0, 17) != "osu file format v")
                return fail("not an .osu beatmap (it must begin with \"osu file format v\")");
            header = true;
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        if (section == "General" || section == "Metadata" || section == "Difficulty") {
            // Only the first colon separates, so a title such as "Re: Start" keeps its own.
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) return fail("expected \"Key: value\" in [" + section + "]");
            const std::string_view key = Trim(line.substr(0, colon));
            const std::string_view value = Trim(line.substr(colon + 1));
            double n = 0;
            if (key == "AudioFilename") chart.musicFile = std::string(value);
            if (key == "Title") chart.title = std::string(value);
            if (key == "Artist") chart.artist = std::string(value);
            if (key == "Version") chart.difficulty = std::string(value);
            if (key == "Mode") {
                if (!Number(value, n) || n < 0 || n > 3) return fail("Mode must be 0, 1, 2 or 3");
                mode = static_cast<int>(n);
            }
            if (key == "SliderMultiplier") {
                if (!Number(value, n) || n <= 0) return fail("SliderMultiplier must be a number above 0");
                sliderMultiplier = n;
            }
            // An unreadable key count is ignored and the default of 4 stays. The lower bound of 1
            // keeps the column range 0 to keys - 1 valid.
            if (key == "CircleSize" && Number(value, n)) keys = std::clamp(static_cast<int>(n), 1, 18);
        } else if (section == "Events") {
            const auto f = Split(line, ',');
            double start = 0, stop = 0;
            if ((f[0] == "2" || f[0] == "Break") && f.size() >= 3) {
                if (!Number(f[1], start) || !Number(f[2], stop)) return fail("a break needs a start and an end time");
                // The end of a break, not its start, begins a new section.
                chart.sectionStarts.push_back(stop / 1000);
            }
        } else if (section == "TimingPoints") {
            const auto f = Split(line, ',');
            TimingPoint p;
            double uninherited = 1;
            if (f.size() < 2 || !Number(f[0], p.time) || !Number(f[1], p.beatLength) ||
                (f.size() > 6 && !Number(f[6], uninherited)))
                return fail("a timing point needs a time and a beat length");
            // A point marked uninherited but with a negative beat length is treated as inherited;
            // a beat length of zero is refused below in either case.
            p.uninherited = uninherited != 0 && p.beatLength > 0;
            if (p.uninherited ? p.beatLength <= 0 : p.beatLength >= 0)
                return fail("a timing point's beat length is out of range");
            timing.push_back(p);
        } else if (section == "HitObjects") {
            RawObject o;
            o.fields = Split(line, ',');
            o.line = lineNo;
            double y = 0, type = 0;
            if (o.fields.size() < 4 || !Number(o.fields[0], o.x) || !Number(o.fields[1], y) ||
                !Number(o.fields[2], o.time) || !Number(o.fields[3], type) || type < 0 || type > 255)
                return fail("a hit object needs x, y, time and type numbers");
            o.type = static_cast<int>(type);
            raw.push_back(std::move(o));
        }
    }
    if (!header) {
        lineNo = 1;
        return fail("not an .osu beatmap (the file is empty)");
    }
    // Points at the same time keep their file order, so an inherited point listed after a new beat
    // still applies its velocity.
    std::stable_sort(timing.begin(), timing.end(), [](const auto& a, const auto& b) { return a.time < b.time; });

    for (const RawObject& o : raw) {
        lineNo = o.line;
        ImportedChart::HitObject h;
        h.start = o.time / 1000;
        h.end = h.start;
        h.line = o.line;
        // With 4 keys, x = 192 gives 1.5 and so column 1, while x = 512 gives 4 and is clamped to
        // 3.
        if (mode == 3) h.column = std::clamp(static_cast<int>(std::floor(o.x * keys / 512)), 0, keys - 1);
        // The type is a set of bits tested in turn, so extra bits do no harm: type 5 has bit 1 set
        // and becomes a plain hit. A skipped object is counted but its remaining fields are not
        // checked.
        if (o.type & 8) {
            ++chart.skipped;
            continue;
        }
        if (o.type & 128) {
            double endMs = 0;
            // The end time shares its field with other values, so "1500:0:0" is cut at the first
            // colon and read as 1500.
            if (o.fields.size() < 6 || !Number(o.fields[5].substr(0, o.fields[5].find(':')), endMs))
                return fail("a hold needs its end time");
            if (endMs < o.time) return fail("a hold ends before it starts");
            h.end = endMs / 1000;
            h.held = true;
        } else if (o.type & 2) {
            double slides = 0, length = 0;
            if (o.fields.size() < 8 || !Number(o.fields[6], slides) || !Number(o.fields[7], length) || slides < 1 ||
                length < 0)
                return fail("a slider needs its slides and length");
            double beat = 0, velocity = 0;
            TimingAt(timing, o.time, beat, velocity);
            // Length 140 at multiplier 1.4 and velocity 1 takes one beat per slide; with a beat of
            // 500 ms and 2 slides the hold lasts 1 second.
            h.end = h.start + length / (sliderMultiplier * 100 * velocity) * beat * slides / 1000;
            h.held = true;
        } else if (!(o.type & 1)) {
            return fail("unknown hit object type " + std::to_string(o.type));
        }
        chart.objects.push_back(h);
    }
    // A map made up only of skipped objects ends here too, and the message names no line because
    // no single one is at fault.
    if (chart.objects.empty()) {
        error = "the beatmap has no hit objects we play";
        return false;
    }
    // Objects that start together keep their file order.
    std::stable_sort(chart.objects.begin(), chart.objects.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    chart.skippedKind = "spinners";
    out = std::move(chart);
    return true;
}

}  // namespace Quillfen::Corvala
