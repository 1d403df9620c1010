#include "ChartBuilder.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Quillfen::SongGen {
namespace {

constexpr double kFirstNoteAfter = 1.0;
// Gap after a held note before the next box, and the shortest hold worth keeping.
constexpr double kAfterHold = 0.3;
constexpr double kShortestHold = 0.6;

struct Candidate {
    ChartNote note;
    int priority = 0;
    double gap = 0.0;  // shortest spacing to the previous kept note
};

double Ms(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

const Section& SectionAt(const Composition& composition, double time) {
    for (const Section& s : composition.sections)
        if (time < s.end) return s;
    return composition.sections.back();
}

double GapFor(const SongPlan& plan, SectionKind kind) {
    switch (kind) {
        case SectionKind::Chorus:
            return plan.chorusGap;
        case SectionKind::Verse:
            return plan.verseGap;
        case SectionKind::Break:
            return 0.6;
        case SectionKind::Intro:
            return 0.7;
        case SectionKind::Outro:
            return 0.7;
    }
    return 0.5;
}

double EndOf(const ChartNote& note) {
    return note.noteId == 4 ? note.end : note.start;
}

// True when a kick of the chart falls on the first beat of a bar at `time`.
bool KickOnDownbeat(const SongPlan& plan, const Composition& composition, double time) {
    double bar = 240.0 / plan.bpm;
    double offset = std::fmod(time, bar);
    if (offset > 0.003 && offset < bar - 0.003) return false;
    return std::any_of(composition.events.begin(), composition.events.end(), [&](const NoteEvent& e) {
        return e.role == ChartRole::Kick && std::fabs(e.start - time) < 0.002;
    });
}

std::vector<Candidate> Candidates(const SongPlan& plan, const Composition& composition) {
    std::vector<Candidate> out;
    for (const NoteEvent& e : composition.events) {
        if (e.role == ChartRole::None || e.start < kFirstNoteAfter ||
            e.start > composition.finalDownbeat - 0.4)
            continue;
        Candidate c;
        c.note.start = e.start;
        c.gap = GapFor(plan, SectionAt(composition, e.start).kind);
        switch (e.role) {
            case ChartRole::Held:
                c.note.noteId = 4;
                c.note.end = Ms(e.start + e.length);
                c.priority = 4;
                break;
            case ChartRole::Lead:
                // A melody note on the bar's first beat, with the kick under it, fires the cannon.
                c.note.noteId = KickOnDownbeat(plan, composition, e.start) ? 3 : 1;
                c.priority = 3;
                break;
            case ChartRole::Accent:
                c.note.noteId = 2;
                c.priority = 2;
                break;
            default:
                c.note.noteId = 3;
                c.priority = 1;
                break;
        }
        out.push_back(c);
    }
    // Colour switches on the last beat before every section after the first.
    double beat = 60.0 / plan.bpm;
    for (std::size_t s = 1; s < composition.sections.size(); ++s) {
        double t = Ms(composition.sections[s].start - beat);
        if (t < kFirstNoteAfter) continue;
        Candidate c;
        c.note = {5, t, 0.0};
        c.priority = 10;
        c.gap = 0.35;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        if (a.note.start != b.note.start) return a.note.start < b.note.start;
        return a.priority > b.priority;
    });
    return out;
}

}  // namespace

std::vector<ChartNote> ChartBuilder::Build(const SongPlan& plan, const Composition& composition) {
    std::vector<Candidate> kept;
    for (const Candidate& c : Candidates(plan, composition)) {
        if (kept.empty()) {
            kept.push_back(c);
            continue;
        }
        Candidate& last = kept.back();
        double needed = last.note.noteId == 4 ? kAfterHold : c.gap;
        if (c.note.start - EndOf(last.note) >= needed) {
            kept.push_back(c);
            continue;
        }
        if (c.priority <= last.priority) continue;
        // A stronger note wins the slot. A held note that runs into it is cut short instead,
        // when enough of the hold is left.
        if (last.note.noteId == 4 && c.note.start - kAfterHold - last.note.start >= kShortestHold) {
            last.note.end = Ms(c.note.start - kAfterHold);
            kept.push_back(c);
            continue;
        }
        bool fitsBefore = kept.size() < 2 || c.note.start - EndOf(kept[kept.size() - 2].note) >= c.gap;
        if (fitsBefore) last = c;
    }

    std::vector<ChartNote> notes;
    for (const Candidate& c : kept) notes.push_back(c.note);
    // The closing note: on the final chord, lasting to the end of the audio.
    notes.push_back({3, composition.finalDownbeat, composition.length});
    return notes;
}

std::string ChartBuilder::ToJson(const SongPlan& plan, const std::vector<ChartNote>& notes) {
    // One note per line keeps the committed charts readable and their diffs small.
    std::string text = "{\"SongName\":" + nlohmann::json(plan.title).dump() +
                       ",\"DurationNote\":" + nlohmann::json(kDurationNote).dump() + ",\"eventList\":[\n";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        nlohmann::ordered_json n;
        n["NoteID"] = notes[i].noteId;
        n["StartTime"] = Ms(notes[i].start);
        if (notes[i].end > 0.0) {
            n["EndTime"] = Ms(notes[i].end);
        } else {
            n["EndTime"] = 0;
        }
        n["NoteType"] = 0;
        n["StartAndEndRange"] = 0;
        n["NumOfProp"] = -1;
        n["NoteTypeIndex"] = 0;
        n["IsHandEdited"] = false;
        text += n.dump();
        text += i + 1 < notes.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}

}  // namespace Quillfen::SongGen
