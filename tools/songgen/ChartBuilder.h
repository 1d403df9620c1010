#pragma once

#include <string>
#include <vector>

#include "Composition.h"
#include "SongPlan.h"

namespace Quillfen::SongGen {

struct ChartNote {
    int noteId = 1;
    double start = 0.0;
    double end = 0.0;
};

// Turns the composition's own notes into the song's chart: lead notes (1), accents (2) and
// kicks (3) where a player expects them, held notes (4) on long phrase endings, a colour
// switch (5) on the last beat before each new section, thinned to a playable spacing. The
// last note marks the end of the song: it sits on the final chord and ends with the audio.
class ChartBuilder {
public:
    static constexpr double kDurationNote = 0.1;

    static std::vector<ChartNote> Build(const SongPlan& plan, const Composition& composition);
    static std::string ToJson(const SongPlan& plan, const std::vector<ChartNote>& notes);
};

}  // namespace Quillfen::SongGen
