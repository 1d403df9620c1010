#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/ImportedChart.h"

namespace Quillfen::Corvala {

// Reads one chart of a StepMania song (.sm, or .ssc with its per-chart tags), picked by its
// difficulty name (Beginner, Easy, Medium, Hard, Challenge, Edit; the hardest when none is asked
// for). Taps and lifts are taps; holds and rolls are held to their tail; mines and fakes are
// skipped. Times follow the song's BPM changes, stops and offset. Pauses of SectionPause seconds
// or more between notes start new sections.
class StepManiaChartReader {
public:
    static constexpr double SectionPause = 2.0;

    // False with "line N: ..." for a damaged file, or the difficulties there are.
    static bool Read(std::string_view text, const std::string& difficulty, ImportedChart& out, std::string& error);
};

}  // namespace Quillfen::Corvala
