/*
 * Turns an imported chart into a playable song. Build filters the notes, converts them with gates
 * between sections and a closing note, and has ChartVerdict judge the result. It then lays the
 * song out under several random seeds, removing notes the gun cannot take until every seed passes.
 * The report collects what was skipped, merged or dropped along the way.
 */
#include "chart/ChartImporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/ChartVerdict.h"
#include "chart/LevelLayoutWalk.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen::Corvala {
namespace {

using Note = TypeOfData::NoteDataModel;

constexpr std::int32_t kHeld = static_cast<std::int32_t>(SoundType::SOUND_GUN_Machine);
constexpr std::int32_t kGate = static_cast<std::int32_t>(SoundType::SOUND_GUN_Change);
// A gate stands this long before the first note of its section.
constexpr double kGateLead = 0.3;
// The closing note that ends the song comes this long after the last note ends.
constexpr double kEndLead = 1.0;

// Rounded to milliseconds: 1.23456 gives "1.235 s".
std::string Seconds(double t) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, std::round(t * 1000) / 1000);
    return std::string(buf, r.ptr) + " s";
}

// Picks the duration so that the median gap between notes covers TargetGap on the road. Gaps up to
// a millisecond count as chords and are ignored; starts 0, 0.5, 1 and 2 give gaps 0.5, 0.5 and 1,
// median 0.5.
float ChooseDurationNote(const std::vector<ImportedChart::HitObject>& objects) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const double gap = objects[i].start - objects[i - 1].start;
        if (gap > 0.001) gaps.push_back(gap);
    }
    if (gaps.empty()) return 0.1f;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    const double median = gaps[gaps.size() / 2];
    // Solves RoadSpeed * d * median = TargetGap for d; Build later uses the same product of
    // RoadSpeed and DurationNote as its road speed.
    const double d = ChartImporter::TargetGap / (TovikConfig::RoadSpeed * median);
    return std::clamp(static_cast<float>(std::round(d * 100) / 100), ChartImporter::MinDurationNote,
                      ChartImporter::MaxDurationNote);
}

}  // namespace

bool ChartImporter::Build(const ImportedChart& source, const ClearabilityVerifier::Limits& gun,
                          std::optional<float> musicSeconds, Result& out, std::string& error) {
    // Collected locally and moved to out at the end, so a failed import leaves out unchanged.
    Result r;
    if (source.skipped > 0)
        r.report.push_back("skipped " + std::to_string(source.skipped) + " " + source.skippedKind +
                           " (not played here)");
    std::vector<ImportedChart::HitObject> objects;
    std::size_t early = 0, late = 0;
    for (const auto& o : source.objects) {
        if (o.start < 0) {
            ++early;
        } else if (o.end > ChartVerdict::MaxSongSeconds - 2 * kEndLead) {
            ++late;
        } else {
            objects.push_back(o);
        }
    }
    if (early > 0) r.report.push_back("dropped " + std::to_string(early) + " notes before the music starts");
    if (late > 0) r.report.push_back("dropped " + std::to_string(late) + " notes past an hour of music");
    if (objects.empty()) {
        error = "no note of the chart can be played";
        return false;
    }

    TypeOfData::SongDataModel song;
    song.SongName = source.title.empty() ? "Imported song" : source.title;
    song.DurationNote = source.durationNote ? std::clamp(*source.durationNote, MinDurationNote, MaxDurationNote)
                                            : ChooseDurationNote(objects);
    std::size_t nextSection = 0;
    double lastEnd = 0;
    for (const auto& o : objects) {
        // A gate opens each section of the source, before its first note (none before the song's).
        bool sectionStarts = false;
        // Sections without a note of their own are passed over together, so several starts before
        // one note give a single gate. The small tolerance absorbs rounding in the times.
        while (nextSection < source.sectionStarts.size() && source.sectionStarts[nextSection] <= o.start + 1e-6) {
            sectionStarts = true;
            ++nextSection;
        }
        if (sectionStarts && !song.eventList.empty()) {
            Note gate;
            gate.NoteID = kGate;
            // Never earlier than the note before, which keeps start times in order: with notes at
            // 9.9 and 10.0 the gate would fall at 9.7 and is moved to 9.9.
            gate.StartTime = std::max(song.eventList.back().StartTime, static_cast<float>(o.start - kGateLead));
            song.eventList.push_back(gate);
        }
        Note n;
        // A held note without length becomes an ordinary one. The double remainder also handles
        // negative columns: column -1 gives 2 and so NoteID 3.
        n.NoteID = o.held && o.end > o.start ? kHeld : 1 + (o.column % 3 + 3) % 3;
        n.StartTime = static_cast<float>(o.start);
        n.EndTime = n.NoteID == kHeld ? static_cast<float>(o.end) : 0.0f;
        lastEnd = std::max(lastEnd, n.NoteID == kHeld ? o.end : o.start);
        song.eventList.push_back(n);
    }
    Note last;
    last.StartTime = static_cast<float>(lastEnd + kEndLead);
    last.EndTime = last.StartTime;
    song.eventList.push_back(last);

    ChartVerdict::Options options;
    options.musicSeconds = musicSeconds;
    ChartVerdict::Result verdict;
    if (!ChartVerdict::Judge(Platform::JsonRecord::ToText(song), options, verdict, error)) return false;
    if (verdict.foldedNotes > 0)
        r.report.push_back("merged " + std::to_string(verdict.foldedNotes) + " notes into chords (closer than " +
                           std::to_string(static_cast<int>(std::round(ChartVerdict::FoldGapSeconds(song.DurationNote) * 1000))) +
                           " ms to the note before them)");
    for (const auto& w : verdict.warnings)
        if (w.find("cannot be told apart") == std::string::npos) r.report.push_back("warning: " + w);
    // From here on the judged song counts, with its chords already merged.
    song = std::move(verdict.song);

    // Verified as fresh levels of several seeds; a note none can take goes.
    ClearabilityVerifier::Limits limits = gun;
    limits.roadSpeed = TovikConfig::RoadSpeed * song.DurationNote;
    const auto fresh = LevelLayoutWalk::SharedState::Capture();
    const std::uint64_t seedBefore = Platform::Random::CurrentSeed();
    std::size_t drops = 0;
    // The seed advances only after a clearable layout, so the loop ends once all seeds pass in a
    // row on the same note list.
    for (int seed = 1; seed <= VerifySeeds;) {
        fresh.Restore();
        Platform::Random::Seed(static_cast<std::uint64_t>(seed));
        // Each seed lays out its own copy, so changes made to the notes during layout do not reach
        // the song or the next seed.
        auto notes = song.eventList;
        const auto v = ClearabilityVerifier::Verify(LevelLayoutWalk::Run(notes, limits.roadSpeed), limits);
        if (v.clearable) {
            ++seed;
            continue;
        }
        // Counts over all seeds together, not for each one.
        if (++drops > MaxDrops) {
            error = "more than " + std::to_string(MaxDrops) + " notes cannot be taken by the gun";
            return false;
        }
        r.report.push_back("dropped the note at " + Seconds(song.eventList[v.failedNote].StartTime) + " (seed " +
                           std::to_string(seed) + "): " + v.reason);
        song.eventList.erase(song.eventList.begin() + static_cast<std::ptrdiff_t>(v.failedNote));
        // Removing a note shifts the layout of those after it, so seeds that had passed must be
        // tried again.
        seed = 1;
    }
    // Puts back the shared layout state and the seed that the trial walks changed.
    fresh.Restore();
    Platform::Random::Seed(seedBefore);
    r.text = Platform::JsonRecord::ToText(song);
    r.song = std::move(song);
    out = std::move(r);
    return true;
}

}  // namespace Quillfen::Corvala
