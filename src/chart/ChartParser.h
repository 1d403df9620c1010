#pragma once

#include <string>
#include <string_view>

#include "chart/TypeOfData.h"

namespace Quillfen::Corvala {

// Reads a chart text into a chart record and refuses what no level can be played from: an empty
// text, text that is not JSON or not an object, a chart without notes, a time that is not a
// finite number, or notes out of ascending StartTime order (every later pass relies on it).
class ChartParser {
public:
    // True with the record filled; false with a reason for the player or tester (JSON errors
    // name line and column) and the record untouched.
    static bool Parse(std::string_view text, TypeOfData::SongDataModel& out, std::string& error);
};

}  // namespace Quillfen::Corvala
