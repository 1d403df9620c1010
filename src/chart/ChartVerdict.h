#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/TypeOfData.h"

namespace Quillfen::Corvala {

// The one judgement of a chart text that `chart check`, every play and the level itself share:
// refused with a reason, or accepted, perhaps with warnings, as the level will play it.
//
// On top of reading the text (ChartParser), a chart is refused when a level cannot play it as
// written: a DurationNote outside (0, MaxDurationNote], a note before the song's start, a time
// the level reads past MaxSongSeconds, a held note that ends before it starts, or a NoteID that
// is not a whole number. Notes closer along the road than a box can be told apart from the one
// kept before them are folded into it (a chord of another game becomes one box; a held note
// among them keeps the longest end); the chart is accepted with a warning saying so.
class ChartVerdict {
public:
    static constexpr float MaxDurationNote = 10;
    static constexpr float MaxSongSeconds = 3600;
    // An end this far past the end of the given music is worth a warning.
    static constexpr float MusicOverrunWarning = 1;

    struct Options {
        std::optional<float> musicSeconds;  // length of the music the chart is played with
    };
    struct Result {
        TypeOfData::SongDataModel song;  // as the level plays it (close notes folded)
        std::vector<std::string> warnings;
        std::size_t foldedNotes = 0;
    };

    // True with the result; false with the reason.
    static bool Judge(std::string_view text, const Options& options, Result& result, std::string& error);
    static bool Judge(std::string_view text, Result& result, std::string& error) {
        return Judge(text, Options{}, result, error);
    }

    // The longest gap in seconds between notes that are folded together at a DurationNote.
    static float FoldGapSeconds(float durationNote);
};

}  // namespace Quillfen::Corvala
