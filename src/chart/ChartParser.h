#pragma once

#include <string>
#include <string_view>

#include "chart/TypeOfData.h"

namespace Quillfen::Corvala {

// Reads a chart text into a chart record and refuses what no level can be played from: an empty
// text, text that is not JSON or not an object, a chart without notes, a time that is not a
// finite number, a NoteID that is not a whole number, or notes out of ascending StartTime order
// (every later pass relies on it). A UTF-8 byte-order mark before the text is skipped.
class ChartParser {
public:
    // True with the record filled; false with a reason for the player or tester (JSON errors
    // name line and column) and the record untouched.
    // Reasons never carry a raw byte: anything outside printable ASCII is written as \\xNN.
    static bool Parse(std::string_view text, TypeOfData::SongDataModel& out, std::string& error);

    // The text with every byte outside printable ASCII written as \\xNN.
    static std::string Printable(std::string_view text);
};

}  // namespace Quillfen::Corvala
