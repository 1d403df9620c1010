/*
 * Reads chart text in two layers: the public entry removes a byte-order mark and escapes the
 * reason of a failure, and the file-local ParseText does the reading. Each note is first filled by
 * JsonRecord and then checked against its raw JSON members, because the filled record alone cannot
 * tell an absent member from one of the wrong type. The chart is built in a local record and moved
 * to the caller's after the last note has passed, so a refused text leaves the caller's record as
 * it was.
 */
#include "chart/ChartParser.h"

#include <climits>
#include <cmath>

#include "platform/engine/PlainText.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen::Corvala {
namespace {

using Platform::JsonDocument;
using Platform::JsonRecord;
using Platform::JsonView;

std::string NoteLabel(std::size_t index) { return "note " + std::to_string(index); }

// A time member that is present must be a finite number; absent keeps the default 0.
bool CheckTime(JsonView note, std::string_view key, float value, std::size_t index, std::string& error) {
    JsonView member = note.Find(key);
    if (member.IsValid() && !member.IsNumber()) {
        error = NoteLabel(index) + ": " + std::string(key) + " is not a number";
        return false;
    }
    // A member can be a JSON number and still have no finite float: 1e39 is past the largest
    // float, about 3.4e38.
    if (!std::isfinite(value)) {
        error = NoteLabel(index) + ": " + std::string(key) + " is not a finite number";
        return false;
    }
    return true;
}

// A NoteID that is present must be a whole number; anything else would silently become 0.
bool CheckNoteId(JsonView note, std::size_t index, std::string& error) {
    JsonView member = note.Find("NoteID");
    std::int64_t value = 0;
    // The value is read as 64 bits so that one too large for the 32-bit NoteID is refused and not
    // cut short: 3000000000 fails here.
    if (!member.IsValid() || (member.GetInt64(value) && value >= INT32_MIN && value <= INT32_MAX)) return true;
    error = NoteLabel(index) + ": NoteID is not a whole number";
    return false;
}

bool ParseText(std::string_view text, TypeOfData::SongDataModel& out, std::string& error);

}  // namespace

std::string ChartParser::Printable(std::string_view text) {
    return Platform::PlainText::Escaped(text);
}

bool ChartParser::Parse(std::string_view text, TypeOfData::SongDataModel& out, std::string& error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Reasons from ParseText are escaped here in one place, so a new failure path inside it needs
    // no escaping of its own.
    if (ParseText(text, out, error)) return true;
    error = Printable(error);
    return false;
}

namespace {

bool ParseText(std::string_view text, TypeOfData::SongDataModel& out, std::string& error) {
    // An empty text gives npos as well, so blank and empty texts share this reason and do not
    // reach the JSON parser.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "the chart is empty";
        return false;
    }
    JsonDocument doc = JsonDocument::Parse(text);
    if (!doc.Ok()) {
        error = "the chart is not valid JSON: " + doc.Error().Describe();
        return false;
    }
    JsonView root = doc.Root();
    if (!root.IsObject()) {
        error = "the chart is not a JSON object";
        return false;
    }
    JsonView list = root.Find("eventList");
    // ChartVerdict takes size() - 1 of this list, so an accepted chart must hold at least one
    // note.
    if (!list.IsArray() || list.Size() == 0) {
        error = "the chart has no notes (\"eventList\" is missing or empty)";
        return false;
    }

    TypeOfData::SongDataModel song;
    JsonRecord::ReadValue(root.Find("SongName"), song.SongName);
    JsonRecord::ReadValue(root.Find("DurationNote"), song.DurationNote);
    // Whether the value is in range is decided later, in ChartVerdict.
    if (!std::isfinite(song.DurationNote)) {
        error = "DurationNote is not a finite number";
        return false;
    }
    song.eventList.resize(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
        JsonView note = list.At(i);
        if (!note.IsObject()) {
            error = NoteLabel(i) + " is not a JSON object";
            return false;
        }
        auto& n = song.eventList[i];
        JsonRecord::Read(note, n);
        if (!CheckNoteId(note, i, error)) return false;
        if (!CheckTime(note, "StartTime", n.StartTime, i, error) || !CheckTime(note, "EndTime", n.EndTime, i, error))
            return false;
        // Equal times pass, since chords are written that way: 1.0 after 1.0 is fine, 0.9 after
        // 1.0 is refused. CheckTime has to run first, because a NaN would make this comparison
        // false and slip through.
        if (i > 0 && n.StartTime < song.eventList[i - 1].StartTime) {
            error = NoteLabel(i) + ": StartTime " + std::to_string(n.StartTime) + " comes before " +
                    NoteLabel(i - 1) + "'s " + std::to_string(song.eventList[i - 1].StartTime) +
                    " (notes must be in ascending StartTime order)";
            return false;
        }
    }
    out = std::move(song);
    return true;
}

}  // namespace

}  // namespace Quillfen::Corvala
