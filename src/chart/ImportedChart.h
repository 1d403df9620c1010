#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Quillfen::Corvala {

// A chart of another game as its reader found it, before it becomes one of ours: hit objects in
// seconds, the music file the source names, and where its sections break.
struct ImportedChart {
    struct HitObject {
        double start = 0;
        double end = 0;  // above start for a hold
        bool held = false;
        int column = 0;  // lane or key of the source, where it has one
        std::size_t line = 0;
    };
    std::string title;
    std::string artist;
    std::string difficulty;
    std::string musicFile;  // as the source names it, relative to the source's folder
    std::vector<HitObject> objects;  // in ascending start
    std::vector<double> sectionStarts;  // moments a new section of the source begins
    // The road speed factor, when the source knows better than the notes' density (its tempo).
    std::optional<float> durationNote;
    std::size_t skipped = 0;  // objects of kinds we do not play (spinners, mines, ...)
    std::string skippedKind;
};

}  // namespace Quillfen::Corvala
