#pragma once

#include <vector>

#include "NoteEvent.h"
#include "SongPlan.h"

namespace Quillfen::SongGen {

struct Section {
    SectionKind kind = SectionKind::Verse;
    int firstBar = 0;
    int bars = 0;
    double start = 0.0;  // seconds
    double end = 0.0;
};

// A composed song: every note it plays, its sections, where its final chord falls and how
// long the audio runs (the final chord's ring included).
struct Composition {
    std::vector<NoteEvent> events;
    std::vector<Section> sections;
    double finalDownbeat = 0.0;
    double length = 0.0;
};

}  // namespace Quillfen::SongGen
