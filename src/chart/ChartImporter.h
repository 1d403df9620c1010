#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/ClearabilityVerifier.h"
#include "chart/ImportedChart.h"
#include "chart/TypeOfData.h"

namespace Quillfen::Corvala {

// Turns another game's chart into one of ours that passes `chart check` and `chart verify`:
// taps become boxes (their column picks one of the three tap sounds), holds held notes, a gate
// (colour switch) opens each section of the source, and a last note past the end marks the end of
// the song (a level never shows its last note). DurationNote follows the density: the road moves
// so that the median gap between notes is about TargetGap units long, as in our own songs. Notes
// closer than a box can be told apart fold into chords (the verdict's rule). Then the chart is
// laid out and verified for VerifySeeds seeds, each as a fresh level; a note no movement of the gun
// can take is dropped, with the reason, and the verification starts again.
class ChartImporter {
public:
    static constexpr float TargetGap = 9.45f;  // world units: 0.45 s at DurationNote 0.1
    static constexpr float MinDurationNote = 0.06f;
    static constexpr float MaxDurationNote = 0.3f;
    static constexpr int VerifySeeds = 3;
    static constexpr std::size_t MaxDrops = 500;

    struct Result {
        TypeOfData::SongDataModel song;
        std::string text;                 // the chart as JSON
        std::vector<std::string> report;  // what was skipped, merged or dropped, and why
    };

    // gun: the gun's range and speed (the road speed comes from the chart).
    static bool Build(const ImportedChart& source, const ClearabilityVerifier::Limits& gun,
                      std::optional<float> musicSeconds, Result& out, std::string& error);
};

}  // namespace Quillfen::Corvala
