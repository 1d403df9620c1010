/*
 * Judges a chart in stages on a local result: parse it, refuse values a level cannot play, warn
 * about unknown NoteIDs, fold close notes, and compare the song's end with the music's length. The
 * order matters. Folding needs the ascending times the parser enforces and the positive
 * DurationNote that CheckPlayable enforces, and the end is measured on the folded notes because
 * those are what the level plays. The caller's result is written on success alone.
 */
#include "chart/ChartVerdict.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/ChartParser.h"
#include "chart/GunReach.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"

namespace Quillfen::Corvala {
namespace {

using Note = TypeOfData::NoteDataModel;

// The messages below write these kinds out as numbers (NoteID 4, 0 to 8), so a change to the enum
// means changing those texts too.
constexpr std::int32_t kHeld = static_cast<std::int32_t>(SoundType::SOUND_GUN_Machine);
constexpr std::int32_t kGate = static_cast<std::int32_t>(SoundType::SOUND_GUN_Change);
constexpr std::int32_t kLastKind = static_cast<std::int32_t>(SoundType::Sound_FireWork);

// to_chars gives the shortest text that reads back as the same float, so 0.1f prints as 0.1 and
// not 0.100000.
std::string Number(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Label(std::size_t index) { return "note " + std::to_string(index); }

// Refusals of a chart that reads well but that no level can play as written.
bool CheckPlayable(const TypeOfData::SongDataModel& song, std::string& error) {
    // The negated form refuses NaN too, as both comparisons are false for it.
    if (!(song.DurationNote > 0 && song.DurationNote <= ChartVerdict::MaxDurationNote)) {
        error = "DurationNote " + Number(song.DurationNote) + " must be above 0 and at most " +
                Number(ChartVerdict::MaxDurationNote) + " (it sets the road speed: 210 times it)";
        return false;
    }
    // Needs at least one note, which the parser guarantees; on an empty list the unsigned
    // subtraction would wrap around.
    const std::size_t last = song.eventList.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const Note& n = song.eventList[i];
        if (n.StartTime < 0) {
            error = Label(i) + ": StartTime " + Number(n.StartTime) + " is before the start of the song (0 s)";
            return false;
        }
        if (n.StartTime > ChartVerdict::MaxSongSeconds) {
            error = Label(i) + ": StartTime " + Number(n.StartTime) + " s is past the longest song a level plays (" +
                    Number(ChartVerdict::MaxSongSeconds) + " s)";
            return false;
        }
        // EndTime is read for held notes and for the last note, which ends the level.
        const bool held = n.NoteID == kHeld;
        // Other notes may carry any EndTime. A last note that is not held may even end before it
        // starts; Judge then counts its StartTime.
        if (!held && i != last) continue;
        if (held && n.EndTime < n.StartTime) {
            error = Label(i) + ": a held note (NoteID 4) ends at " + Number(n.EndTime) + " s, before it starts at " +
                    Number(n.StartTime) + " s";
            return false;
        }
        if (n.EndTime > ChartVerdict::MaxSongSeconds) {
            error = Label(i) + ": EndTime " + Number(n.EndTime) + " s is past the longest song a level plays (" +
                    Number(ChartVerdict::MaxSongSeconds) + " s)";
            return false;
        }
    }
    return true;
}

// Folds note b into the kept note a.
void Fold(Note& a, const Note& b, bool bIsLast) {
    // The box's own EndTime is thrown away, since nothing has checked it: a box at 2.0 with
    // EndTime 9 that takes in a held note from 2.01 to 3.5 becomes a held note from 2.0 to 3.5.
    if (b.NoteID == kHeld && a.NoteID != kHeld) {
        a.NoteID = kHeld;
        a.EndTime = std::max(a.StartTime, b.EndTime);
    } else if (b.NoteID == kHeld || bIsLast) {
        // Two held notes keep the later end. The end of the source's last note is carried over
        // too, because it is one of the ends a level reads.
        a.EndTime = std::max(a.EndTime, b.EndTime);
    }
}

// Notes closer than a box can be told apart from the note kept before them (gates among gates,
// boxes among boxes: a gate spans the road and never stands in a box's way) become one note.
std::size_t FoldCloseNotes(TypeOfData::SongDataModel& song, std::size_t& firstFolded) {
    const float gap = ChartVerdict::FoldGapSeconds(song.DurationNote);
    auto& notes = song.eventList;
    std::vector<Note> kept;
    kept.reserve(notes.size());
    // Indexes into kept, with -1 while no note of that sort has been kept.
    std::ptrdiff_t lastBox = -1, lastGate = -1;
    std::size_t folded = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        std::ptrdiff_t& anchor = n.NoteID == kGate ? lastGate : lastBox;
        // The gap is measured from the kept note, not from the neighbour, so a fast run does not
        // collapse into one note. With a gap of 0.05 s, notes at 1.00, 1.04 and 1.08 become two:
        // 1.04 folds into 1.00, but 1.08 is 0.08 s away and is kept. A note exactly one gap away
        // is kept too.
        if (anchor >= 0 && n.StartTime - kept[static_cast<std::size_t>(anchor)].StartTime < gap) {
            if (folded == 0) firstFolded = i;
            ++folded;
            Fold(kept[static_cast<std::size_t>(anchor)], n, i + 1 == notes.size());
            continue;
        }
        // anchor is a reference, so this updates lastGate or lastBox, whichever the note belongs
        // to.
        anchor = static_cast<std::ptrdiff_t>(kept.size());
        kept.push_back(n);
    }
    if (folded > 0) notes = std::move(kept);
    return folded;
}

}  // namespace

float ChartVerdict::FoldGapSeconds(float durationNote) {
    // Distance over road speed gives time. At DurationNote 0.1 the road moves 21 units a second,
    // so a distance of 2.1 units would give 0.1 s. The argument must not be 0.
    return GunReach::TellApartDistance / (TovikConfig::RoadSpeed * durationNote);
}

bool ChartVerdict::Judge(std::string_view text, const Options& options, Result& result, std::string& error) {
    Result r;
    if (!ChartParser::Parse(text, r.song, error)) return false;
    if (!CheckPlayable(r.song, error)) return false;

    std::size_t outside = 0, firstOutside = 0;
    for (std::size_t i = 0; i < r.song.eventList.size(); ++i) {
        const std::int32_t id = r.song.eventList[i].NoteID;
        if (id >= 0 && id <= kLastKind) continue;
        if (outside++ == 0) firstOutside = i;
    }
    if (outside > 0)
        r.warnings.push_back(std::to_string(outside) + " notes have a NoteID outside 0 to 8 (first: " +
                             Label(firstOutside) + "); they are played as ordinary boxes");

    std::size_t firstFolded = 0;
    // firstFolded is an index into the list as it was before folding, and it is written only if
    // something folds.
    r.foldedNotes = FoldCloseNotes(r.song, firstFolded);
    if (r.foldedNotes > 0) {
        const float ms = std::round(FoldGapSeconds(r.song.DurationNote) * 1000);
        r.warnings.push_back(std::to_string(r.foldedNotes) + " notes closer than " + Number(ms) +
                             " ms to the note before them (first: " + Label(firstFolded) +
                             ") cannot be told apart on the road; each is played as one box with it");
    }

    if (options.musicSeconds) {
        float end = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < r.song.eventList.size(); ++i) {
            const Note& n = r.song.eventList[i];
            const bool endRead = n.NoteID == kHeld || i + 1 == r.song.eventList.size();
            const float e = endRead ? std::max(n.StartTime, n.EndTime) : n.StartTime;
            if (e > end) {
                end = e;
                at = i;
            }
        }
        // With 180 s of music, an end at 181 s gives no warning, while one at 183.26 s is reported
        // as 3.3 s past the end.
        if (end > *options.musicSeconds + MusicOverrunWarning)
            r.warnings.push_back(Label(at) + " ends at " + Number(end) + " s, " +
                                 Number(std::round((end - *options.musicSeconds) * 10) / 10) +
                                 " s past the end of the music (" + Number(*options.musicSeconds) + " s)");
    }
    result = std::move(r);
    return true;
}

}  // namespace Quillfen::Corvala
