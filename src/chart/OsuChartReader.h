#pragma once

#include <string>
#include <string_view>

#include "chart/ImportedChart.h"

namespace Quillfen::Corvala {

// Reads a beatmap of the .osu text format (any of its four modes). Circles, taiko hits and fruits
// are taps; sliders, drum rolls, juice streams and mania holds are held for their length (a
// slider's from its pixel length, the slider velocity and the beat length of the timing point in
// force); spinners are skipped. Mania keys give the column. Break periods start new sections.
class OsuChartReader {
public:
    // False with "line N: ..." for a damaged file.
    static bool Read(std::string_view text, ImportedChart& out, std::string& error);
};

}  // namespace Quillfen::Corvala
