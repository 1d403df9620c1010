/*
 * Composes a song from its plan as a list of timed note events, each with a voice, a pitch, a
 * velocity and the role it may play in the chart. Compose first lays the sections out on a grid of
 * sixteen steps per bar, then writes drums, bass and chords bar by bar and the lead once per
 * section. The writers share m_out and add to it through Emit, which turns steps into seconds. The
 * layout must come first, since the writers depend on the song's total bars and its last chorus.
 * Sorting comes last, because events are written layer by layer.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Quillfen::SongGen {
namespace {

// One step is a sixteenth note, so four steps make a beat.
constexpr int kStepsPerBar = 16;

// One bar for each drum, one character per step; '.' is a rest. Strings are kStepsPerBar long.
struct DrumPattern {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open;
};

// The voices that play the four pattern lines. clapOnChorus lays a clap over the snare in
// choruses.
struct Kit {
    Voice kick;
    Voice snare;
    Voice hat;
    Voice open;
    bool clapOnChorus;
};

// WritePattern recognises the kick by comparing voices, so within a kit the kick must not share
// its voice with another drum, or that drum would be charted as a kick.
Kit KitOf(Style style) {
    switch (style) {
        case Style::Chiptune:
            return {Voice::ChipKick, Voice::ChipSnare, Voice::ChipHat, Voice::ChipHat, false};
        case Style::House:
            return {Voice::Kick, Voice::Clap, Voice::HatClosed, Voice::HatOpen, false};
        case Style::SynthPop:
            return {Voice::Kick, Voice::Snare, Voice::HatClosed, Voice::HatOpen, true};
        case Style::LoFi:
            return {Voice::Kick, Voice::Snare, Voice::HatClosed, Voice::Shaker, false};
        default:
            return {Voice::Kick, Voice::Snare, Voice::HatClosed, Voice::HatOpen, false};
    }
}

// x = hit, o = ghost hit (soft, never charted).
DrumPattern PatternOf(Style style, bool chorus) {
    // A style has one pattern for choruses and one for the other sections. WriteDrums takes just
    // the hat line from it for an intro and nothing for a break.
    switch (style) {
        case Style::SynthPop:
            return chorus ? DrumPattern{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "..............x."}
                          : DrumPattern{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "................"};
        case Style::House:
            // The hats here are all ghosts, so they form a soft bed under the open hats, which
            // fall halfway between the beats at steps 2, 6, 10 and 14.
            return chorus ? DrumPattern{"x...x...x...x...", "....x.......x...", "oooooooooooooooo",
                                        "..x...x...x...x."}
                          : DrumPattern{"x...x...x...x...", "....x.......x...", "x.o.x.o.x.o.x.o.",
                                        "..x...x...x...x."};
        case Style::DrumAndBass:
            return chorus ? DrumPattern{"x.........xx....", "....x..o....x..o", "x.oxx.oxx.oxx.ox",
                                        "................"}
                          : DrumPattern{"x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "................"};
        case Style::Breakbeat:
            return chorus ? DrumPattern{"x.....x...x..x..", "....x..o.o..x...", "x.x.x.x.x.x.x.x.",
                                        "..............x."}
                          : DrumPattern{"x.....x...x.....", "....x.......x..o", "x.x.x.x.x.x.x.x.",
                                        "................"};
        case Style::Chiptune:
            return chorus ? DrumPattern{"x.....x.x.......", "....x.......x..o", "x.o.x.o.x.o.x.o.",
                                        "................"}
                          : DrumPattern{"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "................"};
        case Style::LoFi:
            return chorus ? DrumPattern{"x......x.xx.....", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "..x...x...x...x."}
                          : DrumPattern{"x......x..x.....", "....x.......x...", "x.x.x.x.x.x.x.x.",
                                        "................"};
    }
    return {"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "................"};
}

// Lead rhythms over a two-bar phrase: {start step, length in steps}.
using Rhythm = std::vector<std::pair<int, int>>;

// The entries of a rhythm must ascend, must not overlap and must fit in 32 steps: WriteLead treats
// the last entry as the phrase's end. Steps no entry covers are rests, such as 4 and 5 in the
// first verse rhythm. The tables are static, so the returned reference stays valid.
const std::vector<Rhythm>& RhythmsOf(SectionKind kind) {
    static const std::vector<Rhythm> chorus = {
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 4}, {20, 4}, {24, 8}},
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 2}, {18, 2}, {20, 4}, {24, 8}},
    };
    static const std::vector<Rhythm> verse = {
        {{0, 4}, {6, 2}, {8, 6}, {16, 4}, {22, 2}, {24, 8}},
        {{2, 2}, {4, 4}, {10, 2}, {12, 4}, {18, 2}, {20, 4}, {24, 8}},
        {{0, 6}, {6, 2}, {8, 8}, {16, 6}, {22, 2}, {24, 8}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 8}, {16, 4}, {20, 4}, {24, 8}},
    };
    static const std::vector<Rhythm> breakdown = {
        {{0, 16}, {16, 16}},
        {{0, 12}, {12, 4}, {16, 16}},
    };
    switch (kind) {
        case SectionKind::Chorus:
            return chorus;
        case SectionKind::Break:
            return breakdown;
        default:
            return verse;
    }
}

}  // namespace

Composer::Composer(const SongPlan& plan) : m_plan(plan), m_scale(plan.rootMidi, plan.minor) {}

// Swing delays odd steps by a fraction of a step and leaves even ones on the grid, so beats and
// bar lines do not move. At 120 bpm a step is 0.125 s: step 3 falls at 0.375 s, or at 0.4 s with a
// swing of 0.2. Working from the absolute step keeps the millisecond rounding from adding up over
// the song.
double Composer::StepTime(long step) const {
    double stepSeconds = 60.0 / m_plan.bpm / 4.0;
    double t = static_cast<double>(step) * stepSeconds;
    if (step % 2 != 0) t += m_plan.swing * stepSeconds;
    return std::round(t * 1000.0) / 1000.0;
}

// Appends one event to m_out. Callers may still adjust it through m_out.events.back(), as the
// strum does.
void Composer::Emit(Voice voice, long step, long lengthSteps, int midi, float velocity, ChartRole role) {
    NoteEvent e;
    e.voice = voice;
    e.start = StepTime(step);
    // Both ends go through StepTime, so swing also changes lengths. The note stops 10 ms before
    // the next step to keep repeated notes apart, and lasts at least 10 ms. Two steps from step 0
    // at 120 bpm last 0.24 s.
    e.length = std::max(0.01, StepTime(step + lengthSteps) - e.start - 0.01);
    e.midi = midi;
    e.velocity = velocity;
    e.role = role;
    // The counter gives successive events different seeds. They depend on the order of emission,
    // so an extra Emit shifts the seeds of the events written after it.
    e.seed = static_cast<std::uint32_t>(m_plan.seed * 7919u) + m_nextSeed++;
    m_out.events.push_back(e);
}

// The progression repeats when the section is longer than it: with four chords, bar 5 takes index
// 1. The list must not be empty. Passing one bar beyond the section is fine, and WriteBass does
// so.
int Composer::ChordAt(const Section& section, int barInSection) const {
    const std::vector<int>& chords = section.kind == SectionKind::Chorus || section.kind == SectionKind::Outro
                                         ? m_plan.chorusChords
                                         : m_plan.verseChords;
    return chords[static_cast<std::size_t>(barInSection) % chords.size()];
}

Composition Composer::Compose() {
    m_out = Composition{};
    int bar = 0;
    // First pass: places the sections back to back. Their times come from absolute bar numbers, so
    // one section's end equals the next one's start exactly.
    for (const SectionPlan& part : m_plan.form) {
        Section section;
        section.kind = part.kind;
        section.firstBar = bar;
        section.bars = part.bars;
        section.start = StepTime(static_cast<long>(bar) * kStepsPerBar);
        section.end = StepTime(static_cast<long>(bar + part.bars) * kStepsPerBar);
        m_out.sections.push_back(section);
        bar += part.bars;
    }
    m_totalBars = bar;
    // Later choruses overwrite earlier ones, which leaves the first bar of the last chorus for
    // WriteLead.
    for (const Section& section : m_out.sections)
        if (section.kind == SectionKind::Chorus) m_lastChorusBar = section.firstBar;

    for (std::size_t s = 0; s < m_out.sections.size(); ++s) {
        const Section& section = m_out.sections[s];
        bool nextIsChorus =
            s + 1 < m_out.sections.size() && m_out.sections[s + 1].kind == SectionKind::Chorus;
        for (int b = 0; b < section.bars; ++b) {
            long barStep = static_cast<long>(section.firstBar + b) * kStepsPerBar;
            bool lastBarOfSong = section.firstBar + b == m_totalBars - 1;
            // The song's last bar holds only the ending in place of drums, bass and chords, on the
            // first chord of its section's progression.
            if (lastBarOfSong) {
                WriteEnding(barStep, ChordAt(section, 0));
                continue;
            }
            WriteDrums(section, b, barStep, nextIsChorus && b == section.bars - 1);
            WriteBass(section, b, barStep);
            WriteChords(section, b, barStep);
        }
        // Written per section rather than per bar, because a lead phrase spans several bars.
        WriteLead(section);
    }

    long lastBar = static_cast<long>(m_totalBars - 1) * kStepsPerBar;
    m_out.finalDownbeat = StepTime(lastBar);
    // Two seconds after the last bar are left for the sound to die away. At 120 bpm with 64 bars,
    // the last bar starts at 126 s and ends at 128 s, so the length is 130 s.
    m_out.length = std::floor((StepTime(lastBar + kStepsPerBar) + 2.0) * 1000.0) / 1000.0;
    // The stable sort keeps events with equal starts in the order they were written, so the result
    // does not vary between runs.
    std::stable_sort(m_out.events.begin(), m_out.events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return m_out;
}

// Plays one line of a pattern in one bar. With accentRole its full hits become chart accents; the
// kit's kick is charted whatever accentRole says.
void Composer::WritePattern(Voice voice, const char* pattern, long barStep, float velocity, bool accentRole) {
    for (int i = 0; i < kStepsPerBar && pattern[i] != '\0'; ++i) {
        if (pattern[i] == '.') continue;
        bool ghost = pattern[i] == 'o';
        ChartRole role = ChartRole::None;
        if (!ghost && accentRole) role = ChartRole::Accent;
        // Only kicks on the first and third beats, steps 0 and 8, reach the chart; a
        // four-to-the-bar kick still sounds on the other two.
        if (!ghost && voice == KitOf(m_plan.style).kick && i % 8 == 0) role = ChartRole::Kick;
        // Off-beat hats are a little softer: the groove breathes.
        float v = velocity * (ghost ? 0.35f : 1.0f) * (i % 4 == 0 ? 1.0f : 0.85f);
        // Drums get a fixed pitch of 60. As an example of the level, a ghost hat at 0.6 on step 1
        // ends at 0.6 * 0.35 * 0.85 = 0.1785.
        Emit(voice, barStep + i, 1, 60, v, role);
    }
}

// beforeChorus is set by Compose only for the last bar of a section that a chorus follows, so a
// riser fills exactly the bar leading into it.
void Composer::WriteDrums(const Section& section, int barInSection, long barStep, bool beforeChorus) {
    Kit kit = KitOf(m_plan.style);
    bool chorus = section.kind == SectionKind::Chorus;
    DrumPattern pattern = PatternOf(m_plan.style, chorus);
    // Integer division: of five bars the first two count as the first half, and a section of one
    // bar has no first half at all.
    bool firstHalf = barInSection < section.bars / 2;
    float hatLevel = m_plan.style == Style::LoFi ? 0.45f : 0.6f;

    if (section.kind == SectionKind::Break) {
        // The drums drop out; a riser leads back in.
        if (beforeChorus) Emit(Voice::Riser, barStep, kStepsPerBar, 60, 0.8f, ChartRole::None);
        // Hats come back in the second half of a break, at 0.36 or, for LoFi, 0.27.
        if (!firstHalf) WritePattern(kit.hat, "x.x.x.x.x.x.x.x.", barStep, hatLevel * 0.6f, false);
        return;
    }
    if (section.kind == SectionKind::Intro) {
        WritePattern(kit.hat, pattern.hat, barStep, hatLevel, false);
        // Both hits of this kick lie on steps 0 and 8, so the second half of an intro already
        // offers kicks to the chart.
        if (!firstHalf) WritePattern(kit.kick, "x.......x.......", barStep, 0.9f, false);
        if (beforeChorus) Emit(Voice::Riser, barStep, kStepsPerBar, 60, 0.7f, ChartRole::None);
        return;
    }
    if (barInSection == 0 && (chorus || section.kind == SectionKind::Verse))
        Emit(Voice::Crash, barStep, 1, 60, chorus ? 0.9f : 0.6f, ChartRole::None);

    WritePattern(kit.kick, pattern.kick, barStep, 1.0f, false);
    // The last bar of a section swaps its snare line for one ending in four hits in a row, steps
    // 12 to 15, all of them chart accents.
    bool fill = barInSection == section.bars - 1;
    WritePattern(kit.snare, fill ? "....x.......xxxx" : pattern.snare, barStep, 0.85f, true);
    // Not an accent source: the snare underneath already supplies the accents for steps 4 and 12.
    if (chorus && kit.clapOnChorus) WritePattern(Voice::Clap, "....x.......x...", barStep, 0.5f, false);
    WritePattern(kit.hat, pattern.hat, barStep, hatLevel, false);
    WritePattern(kit.open, pattern.open, barStep, hatLevel, false);
    if (beforeChorus) Emit(Voice::Riser, barStep, kStepsPerBar, 60, 0.6f, ChartRole::None);
}

// Each hit is a step, a length in steps and an interval code that WriteBass resolves: 0 is the
// chord's root, 1 the note four scale degrees up, 2 the octave, 3 a note leading to the next
// chord.
std::vector<Composer::Hit> Composer::BassPattern() const {
    switch (m_plan.style) {
        case Style::SynthPop:
            return {{0, 2, 0}, {2, 2, 0},  {4, 2, 0},  {6, 2, 2},
                    {8, 2, 0}, {10, 2, 0}, {12, 2, 0}, {14, 2, 2}};
        case Style::House:
            // No hit on a beat: the House bass sounds between the kicks, which fall on steps 0, 4,
            // 8 and 12.
            return {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 2}};
        case Style::DrumAndBass:
            return {{0, 8, 0}, {10, 4, 0}, {14, 2, 3}};
        case Style::Breakbeat:
            return {{0, 3, 0}, {3, 3, 0}, {6, 4, 2}, {10, 2, 0}, {12, 2, 1}, {14, 2, 0}};
        case Style::Chiptune:
            return {{0, 2, 0}, {2, 2, 2},  {4, 2, 1},  {6, 2, 2},
                    {8, 2, 0}, {10, 2, 2}, {12, 2, 1}, {14, 2, 2}};
        case Style::LoFi:
            return {{0, 6, 0}, {7, 3, 1}, {10, 4, 0}, {14, 2, 3}};
    }
    return {{0, 16, 0}};
}

void Composer::WriteBass(const Section& section, int barInSection, long barStep) {
    Voice voice = m_plan.style == Style::Chiptune      ? Voice::ChipBass
                  : m_plan.style == Style::DrumAndBass ? Voice::Reese
                                                       : Voice::Bass;
    int degree = ChordAt(section, barInSection);
    // Folded by octaves into 33 to 45, so the bass keeps its register whatever the key or chord.
    int root = m_scale.Note(degree);
    while (root > 45) root -= 12;
    while (root < 33) root += 12;
    if (section.kind == SectionKind::Intro && barInSection < section.bars / 2) return;
    // A break has one bass note per bar, without the style's pattern.
    if (section.kind == SectionKind::Break) {
        Emit(voice, barStep, kStepsPerBar, root, 0.7f, ChartRole::None);
        return;
    }
    // Looks ahead within this section's own progression; in the last bar it wraps around there and
    // does not look at the following section.
    int nextDegree = ChordAt(section, barInSection + 1);
    for (const Hit& hit : BassPattern()) {
        int midi = root;
        // The interval is measured in the scale and added to the folded root, so the note stays
        // above the root even though the root was moved by octaves.
        if (hit.interval == 1) midi = root + (m_scale.Note(degree + 4) - m_scale.Note(degree));
        if (hit.interval == 2) midi = root + 12;
        if (hit.interval == 3) {
            // The next root is brought to within 5 below and 7 above the current one, then
            // approached from the neighbouring scale note on the near side: from below when it is
            // higher, otherwise from above. With root 40 and a next root of 57, 57 folds to 45 and
            // the bass plays the note under it.
            int next = m_scale.Note(nextDegree);
            while (next > root + 7) next -= 12;
            while (next < root - 5) next += 12;
            midi = m_scale.Step(next, next > root ? -1 : 1);
        }
        Emit(voice, barStep + hit.step, hit.length, midi, hit.step % 4 == 0 ? 1.0f : 0.85f, ChartRole::None);
    }
}

void Composer::WriteChords(const Section& section, int barInSection, long barStep) {
    int degree = ChordAt(section, barInSection);
    // These two styles use four-note chords, the others three.
    bool seventh = m_plan.style == Style::LoFi || m_plan.style == Style::House;
    std::vector<int> chord = m_scale.Chord(degree, seventh ? 4 : 3);
    // Voice every chord around middle C so the changes move smoothly.
    for (int& n : chord) {
        while (n >= 68) n -= 12;
        while (n < 56) n += 12;
    }
    // Folding by octaves can leave the notes out of order. padBar takes the front as the lowest
    // note and the strum runs from low to high, so both need the sort.
    std::sort(chord.begin(), chord.end());
    bool chorus = section.kind == SectionKind::Chorus;
    bool quiet = section.kind == SectionKind::Intro || section.kind == SectionKind::Break;

    // In the intro, before the drums, each new chord is the beat the player shoots.
    ChartRole chordRole = section.kind == SectionKind::Intro ? ChartRole::Accent : ChartRole::None;
    // Only the lowest note carries the role, so a chord offers the chart one note and not one per
    // voice.
    auto padBar = [&](float velocity) {
        for (int n : chord)
            Emit(Voice::Pad, barStep, kStepsPerBar, n, velocity,
                 n == chord.front() ? chordRole : ChartRole::None);
    };
    // Runs up and down over the chord and its octave copy, all raised by another octave. Steps of
    // 2 give eight notes, one pass of kOrder; steps of 1 give two passes. Only the first note of
    // the bar can be charted.
    auto arpeggio = [&](Voice voice, int every, float velocity) {
        std::vector<int> tones = chord;
        for (int n : chord) tones.push_back(n + 12);
        static constexpr int kOrder[] = {0, 1, 2, 3, 4, 3, 2, 1};
        int count = static_cast<int>(tones.size());
        for (int i = 0; i < kStepsPerBar / every; ++i) {
            // The remainder keeps the index inside the list when a chord has few notes.
            int index = kOrder[i % 8] % count;
            Emit(voice, barStep + i * every, every, tones[static_cast<std::size_t>(index)] + 12, velocity,
                 i == 0 ? chordRole : ChartRole::None);
        }
    };
    auto stabs = [&](const char* pattern, float velocity) {
        for (int i = 0; i < kStepsPerBar; ++i) {
            if (pattern[i] != 'x') continue;
            // Only stabs in the second half of a beat are accents. The House stabs at 3, 6 and 11
            // all qualify; of the Breakbeat ones at 0 and 6, only 6 does.
            ChartRole role = i % 4 == 2 || i % 4 == 3 ? ChartRole::Accent : ChartRole::None;
            for (int n : chord) Emit(Voice::Stab, barStep + i, 2, n + 12, velocity, role);
        }
    };

    switch (m_plan.style) {
        case Style::SynthPop:
            padBar(quiet ? 0.5f : 0.7f);
            if (chorus) arpeggio(Voice::Pluck, 2, 0.55f);
            break;
        case Style::House:
            if (quiet) {
                padBar(0.55f);
            } else {
                stabs("...x..x....x....", chorus ? 0.9f : 0.75f);
                if (chorus) padBar(0.35f);
            }
            break;
        case Style::DrumAndBass:
            padBar(chorus ? 0.8f : 0.6f);
            // The plucks play in every other bar of a chorus, starting with its first.
            if (chorus && barInSection % 2 == 0) arpeggio(Voice::Pluck, 2, 0.4f);
            break;
        case Style::Breakbeat:
            if (quiet) {
                padBar(0.6f);
            } else {
                stabs("x.....x.........", 0.8f);
                padBar(0.35f);
            }
            break;
        case Style::Chiptune:
            // Quiet sections run at half the speed, eight notes a bar instead of sixteen.
            arpeggio(Voice::Arp, quiet ? 2 : 1, quiet ? 0.8f : 0.7f);
            break;
        case Style::LoFi: {
            // A slow strum: each chord note a little later than the one below.
            auto strum = [&](long step, long length, float velocity) {
                for (std::size_t i = 0; i < chord.size(); ++i) {
                    Emit(Voice::EPiano, step, length, chord[i], velocity,
                         i == 0 ? chordRole : ChartRole::None);
                    // Moves the event just emitted by 12 ms per chord note, so the third note
                    // comes 24 ms late. Its length stays the same, so its end moves too.
                    m_out.events.back().start =
                        std::round((m_out.events.back().start + 0.012 * i) * 1000.0) / 1000.0;
                }
            };
            // A chorus strums twice, 10 steps and then the remaining 6; elsewhere one strum of 14
            // steps leaves a short rest before the next bar.
            strum(barStep, chorus ? 10 : 14, quiet ? 0.6f : 0.75f);
            if (chorus) strum(barStep + 10, 6, 0.6f);
            break;
        }
    }
}

Voice Composer::LeadVoice() const {
    return m_plan.style == Style::Chiptune ? Voice::ChipLead : Voice::Lead;
}

// Returns the key's root in the octave that lies within 6 semitones of the centre: a root of 57
// becomes 69 for most styles and 81 for Chiptune.
int Composer::LeadCentre() const {
    int centre = m_plan.style == Style::Chiptune ? 76 : 73;
    // Keep the key's root near the centre so every song sits in the same comfortable range.
    int root = m_plan.rootMidi;
    while (root < centre - 6) root += 12;
    while (root > centre + 6) root -= 12;
    return root;
}

void Composer::WriteLead(const Section& section) {
    if (section.kind == SectionKind::Intro || section.kind == SectionKind::Outro) return;
    // At drum-and-bass tempo a phrase spans four bars, so the melody moves at half time.
    int stretch = m_plan.style == Style::DrumAndBass ? 2 : 1;
    int phraseSteps = 32 * stretch;
    // Whole phrases only: five bars hold two phrases of two bars, and the fifth bar gets no lead.
    int phrases = section.bars * kStepsPerBar / phraseSteps;
    const std::vector<Rhythm>& rhythms = RhythmsOf(section.kind);
    // Seeded by the kind of section, not its position, so all verses share one pair of rhythms and
    // all choruses another. The two draws may pick the same rhythm.
    Rng sectionRng(m_plan.seed * 1000003u + static_cast<std::uint64_t>(section.kind) * 7u);
    const Rhythm& rhythmA =
        rhythms[static_cast<std::size_t>(sectionRng.Range(0, static_cast<int>(rhythms.size())))];
    const Rhythm& rhythmB =
        rhythms[static_cast<std::size_t>(sectionRng.Range(0, static_cast<int>(rhythms.size())))];
    int centre = LeadCentre();
    int lo = centre - 7;
    int hi = centre + 9;
    float velocity =
        section.kind == SectionKind::Break ? 0.75f : (section.kind == SectionKind::Chorus ? 1.0f : 0.85f);

    for (int p = 0; p < phrases; ++p) {
        bool isB = p % 2 == 1;
        bool last = p == phrases - 1;
        const Rhythm& rhythm = isB ? rhythmB : rhythmA;
        // Phrases of the same letter share their contour: repeats make the hook.
        Rng rng(m_plan.seed * 31u + static_cast<std::uint64_t>(section.kind) * 101u + (isB ? 17u : 3u));
        long phraseStep =
            static_cast<long>(section.firstBar) * kStepsPerBar + static_cast<long>(p) * phraseSteps;
        // Each phrase starts afresh from the centre; carrying the pitch over from the phrase
        // before would make repeats drift apart.
        int previous = centre;
        for (std::size_t j = 0; j < rhythm.size(); ++j) {
            auto [start, length] = rhythm[j];
            // Rhythms are written for 32 steps, so positions and lengths are both scaled to fill
            // the longer phrase.
            long step = phraseStep + static_cast<long>(start) * stretch;
            long steps = static_cast<long>(length) * stretch;
            int barInSection = static_cast<int>(step / kStepsPerBar) - section.firstBar;
            int degree = ChordAt(section, barInSection);
            // Notes on a half-bar of the written rhythm and notes of four or more steps take chord
            // tones; the short ones between them move by scale steps.
            bool strong = start % 8 == 0 || length >= 4;
            bool final = j + 1 == rhythm.size();
            int pitch = previous;
            if (strong || final) {
                std::vector<int> tones = m_scale.ChordTonesIn(degree, final ? 2 : 3, lo, hi);
                std::sort(tones.begin(), tones.end(),
                          [&](int a, int b) { return std::abs(a - previous) < std::abs(b - previous); });
                // Mostly the nearest chord tone, sometimes the next one; never a leap past a fifth
                // when a closer tone exists.
                int pick = rng.Chance(0.6) ? 0 : 1;
                if (pick >= static_cast<int>(tones.size()) || std::abs(tones[1] - previous) > 7) pick = 0;
                if (!tones.empty()) pitch = tones[static_cast<std::size_t>(pick)];
            } else {
                // Single steps are twice as likely as double ones, and 0 is absent so the line
                // keeps moving. Near the edges of the range the direction is turned back towards
                // the centre.
                static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2};
                int move = kMoves[rng.Range(0, 6)];
                if (previous > centre + 5) move = -std::abs(move);
                if (previous < centre - 4) move = std::abs(move);
                pitch = m_scale.Step(previous, move);
            }
            pitch = std::clamp(pitch, lo, hi);
            // The section's last note is stretched to the end of its phrase. The present rhythms
            // already end there, as 32 - 24 = 8 steps, so this matters only for one that stops
            // early.
            if (final && last) steps = static_cast<long>(phraseSteps - start * stretch);
            float accent = start % 4 == 0 ? 1.0f : 0.88f;
            // Long notes that close a B phrase, and the long notes of a break, are held in the chart.
            bool held = section.kind == SectionKind::Break || (final && isB);
            // A hold must last 0.7 s or it is charted as an ordinary lead note. Eight steps take 1
            // s at 120 bpm and qualify; at 180 bpm they take about 0.67 s and do not.
            ChartRole role =
                held && StepTime(step + steps) - StepTime(step) >= 0.7 ? ChartRole::Held : ChartRole::Lead;
            Emit(LeadVoice(), step, steps, pitch, velocity * accent, role);
            // The last chorus is thickened by a softer pluck an octave higher, without a role so
            // that the chart does not see the melody twice.
            if (section.firstBar == m_lastChorusBar)
                Emit(Voice::Pluck, step, steps, pitch + 12, 0.45f * accent, ChartRole::None);
            previous = pitch;
        }
    }
}

// Nothing here has a chart role: ChartBuilder places its own closing note on this downbeat.
void Composer::WriteEnding(long barStep, int degree) {
    Kit kit = KitOf(m_plan.style);
    Emit(kit.kick, barStep, 1, 60, 1.0f, ChartRole::None);
    Emit(Voice::Crash, barStep, 1, 60, 0.9f, ChartRole::None);
    int root = m_scale.Note(degree);
    while (root > 45) root -= 12;
    Emit(m_plan.style == Style::Chiptune ? Voice::ChipBass : Voice::Bass, barStep, kStepsPerBar, root, 0.8f,
         ChartRole::None);
    std::vector<int> chord = m_scale.Chord(degree, 3);
    for (int& n : chord) {
        while (n >= 68) n -= 12;
        while (n < 56) n += 12;
    }
    Voice voice = m_plan.style == Style::LoFi ? Voice::EPiano : Voice::Pad;
    for (int n : chord) Emit(voice, barStep, kStepsPerBar, n, 0.7f, ChartRole::None);
    // The closing melody note is one chord tone from the lead's range, and is left out when there
    // is none.
    std::vector<int> tones = m_scale.ChordTonesIn(degree, 1, LeadCentre() - 7, LeadCentre() + 9);
    if (!tones.empty()) Emit(LeadVoice(), barStep, kStepsPerBar, tones.front(), 0.8f, ChartRole::None);
}

}  // namespace Quillfen::SongGen
