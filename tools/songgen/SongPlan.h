#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quillfen::SongGen {

enum class Style { SynthPop, House, DrumAndBass, Breakbeat, Chiptune, LoFi };
enum class SectionKind { Intro, Verse, Chorus, Break, Outro };

struct SectionPlan {
    SectionKind kind = SectionKind::Verse;
    int bars = 8;
};

// Everything that makes one demo song: catalogue facts, key, form and chords.
struct SongPlan {
    std::string name;  // resource name: lower-case letters, digits, underscores
    std::string title;
    std::string artist;
    Style style = Style::SynthPop;
    double bpm = 120.0;
    int rootMidi = 57;  // key centre (lead octave is chosen by the style)
    bool minor = true;
    std::vector<SectionPlan> form;
    std::vector<int> verseChords;  // scale degrees (0-based), one per bar, repeated
    std::vector<int> chorusChords;
    std::uint64_t seed = 1;
    double swing = 0.0;      // share of a sixteenth by which off-sixteenths are late
    double chorusGap = 0.3;  // shortest gap between chart notes in a chorus, seconds
    double verseGap = 0.45;
};

}  // namespace Quillfen::SongGen
