// The passes that prepare a chart: random draw, preview, dense runs, their rewriting into
// patterns and the neighbour rules.
#include <gtest/gtest.h>

#include <set>

#include "layout/LayoutHarness.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonRecord.h"

using namespace QuillfenTest;
using Quillfen::Platform::JsonRecord;
using Quillfen::Platform::Random;

namespace {

// NoteID values. They are separate from the NoteType values below: 4 is a held note as a NoteID
// but the three-lane rule as a NoteType.
constexpr int kHeld = 4, kSwitch = 5;
constexpr int kRandom = 0, kStraight = 1, kDiagonal = 2, kMoving = 3, kThreeLane = 4;
// Values of StartAndEndRange; 0 marks neither end of a group.
constexpr int kStart = 1, kEnd = 2;

using Runs = std::vector<std::vector<int>>;

// Both ends are included, so Range(1, 7) has seven entries; a last below first gives an empty
// vector.
std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

const NoteModel& At(const NoteList& notes, int i) {
    return notes[static_cast<std::size_t>(i)];
}

// A dense passage after a lone first note: note 0 at 0.5 s (its preview z is 0), then count
// notes 0.1 s apart from 1 s on, 2.1 units apart at road speed 21.
NoteList DensePassage(int count) {
    // At road speed 21 note 1 lies at 21 units and note 0 at 0. That gap is above the limit of 15,
    // which keeps note 0 out of the run.
    NoteList notes{Note(1, 0.5f)};
    for (const auto& n : EvenNotes(count, 1.0f, 0.1f)) notes.push_back(n);
    return notes;
}

}  // namespace

TEST(RandomDrawTest, DrawsRuleAndPropsForOrdinaryNotes) {
    // 400 notes are enough for each rule and prop count to turn up, which the set comparisons at
    // the end depend on.
    NoteList notes = EvenNotes(400, 0.5f, 1.0f);
    // Notes 0, 10 and 20 are left alone for three different reasons: being first, being a colour
    // switch and being hand-edited. The 7 here and the 9 and 5 in note 20 are values the draw does
    // not produce, so an overwrite would show.
    notes[0].NumOfProp = 7;
    notes[10].NoteID = kSwitch;
    notes[20] = HandEdited(1, notes[20].StartTime, 9, 1, 3, 5);
    // Copied after the edits above and before the draw, so it holds exactly what the draw was
    // given.
    const NoteList written = notes;
    Rules::RandomNoteTypeAndProp(notes);
    // The pass keeps the address of the list and not a copy, so the list has to outlive later uses
    // of that pointer.
    EXPECT_EQ(Rules::m_listEventRandom, &notes);
    std::set<int> types, props;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i == 0 || i == 10 || i == 20) {
            // Comparing the JSON text covers the record's written fields at once, not just the two
            // that the draw sets.
            EXPECT_EQ(JsonRecord::ToText(notes[i]), JsonRecord::ToText(written[i])) << i;
            continue;
        }
        types.insert(notes[i].NoteType);
        props.insert(notes[i].NumOfProp);
    }
    // Moving boxes (3) are missing on purpose: the draw does not hand them out, and in these tests
    // they come from the patterns of long runs.
    EXPECT_EQ(types, (std::set<int>{kRandom, kStraight, kDiagonal, kThreeLane}));
    EXPECT_EQ(props, (std::set<int>{0, 1, 2}));
}

TEST(DenseRunTest, FirstNoteIsMeasuredFromZero) {
    NoteList notes = Notes({0.7f, 0.8f, 0.9f, 1.0f});
    Layout layout(notes, 21);
    layout.Prepare();
    ASSERT_EQ(layout.m_listPosPreviewNote.size(), 4u);
    EXPECT_EQ(layout.m_listPosPreviewNote[0].z, 0);
    // 0.8 s x 21 = 16.8. Note 0 is put at 0 and not at its own 0.7 x 21 = 14.7, so the gap to note
    // 1 is 16.8 and above the limit of 15. Measured from 14.7 it would be 2.1, and note 0 would
    // join the run.
    EXPECT_FLOAT_EQ(layout.m_listPosPreviewNote[1].z, 16.8f);
    EXPECT_EQ(layout.m_arrayListNoteViolate, (Runs{{1, 2, 3}}));
    // A short run: one kind, two props each, marked from Start to END.
    const int kind = notes[1].NoteType;
    EXPECT_TRUE(kind == kStraight || kind == kDiagonal);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(At(notes, i).NoteType, kind);
        EXPECT_EQ(At(notes, i).NumOfProp, 2);
    }
    EXPECT_EQ(notes[1].StartAndEndRange, kStart);
    EXPECT_EQ(notes[3].StartAndEndRange, kEnd);
    // The first note is neither drawn nor in a run.
    EXPECT_EQ(notes[0].NoteType, kRandom);
    EXPECT_EQ(notes[0].NumOfProp, -1);
    // The spawning walk starts from the first note, out of preview mode.
    EXPECT_EQ(layout.m_boxCouting, 0);
    EXPECT_FALSE(layout.m_isChecking);
}

TEST(DenseRunTest, RunsAreMaximalAndAtLeastThreeLong) {
    struct Case {
        const char* name;
        NoteList notes;
        Runs runs;
    };
    // At speed 30, 0.1 s is 3 units and 0.5 s is 15, so the limit itself still counts as close. In
    // the last case notes 1 and 2 are a pair and are dropped, and the 54 units between 4.2 s and
    // 6.0 s split the rest into two runs.
    const Case cases[] = {
        {"two close notes are no run", Notes({0.5f, 2.0f, 2.1f, 4.0f}), {}},
        {"a run to the last note", Notes({0.5f, 2.0f, 2.1f, 2.2f, 2.3f}), {{1, 2, 3, 4}}},
        {"exactly the limit is close", Notes({0.5f, 2.0f, 2.5f, 3.0f}), {{1, 2, 3}}},  // 15 units at speed 30
        {"a pair, a gap, a run",
         Notes({0.5f, 2.0f, 2.1f, 4.0f, 4.1f, 4.2f, 6.0f, 6.1f, 6.2f}),
         {{3, 4, 5}, {6, 7, 8}}},
    };
    for (const auto& c : cases) {
        // Prepare rewrites the chart through the reference that Layout holds, so it works on a
        // copy of the const case.
        NoteList notes = c.notes;
        Layout layout(notes, 30);
        layout.Prepare();
        EXPECT_EQ(layout.m_arrayListNoteViolate, c.runs) << c.name;
    }
}

TEST(DenseRunTest, HandEditedNoteSplitsAPassageAndKeepsItsFields) {
    NoteList notes = DensePassage(9);  // notes 1 to 9
    // Note 5 leaves four notes on each side, so both halves are still long enough to be runs. Its
    // index of 7 and prop count of 1 would reveal a rewrite.
    notes[5] = HandEdited(1, notes[5].StartTime, kRandom, 0, 7, 1);
    const std::string written = JsonRecord::ToText(notes[5]);
    Layout layout(notes, 21);
    layout.Prepare();
    EXPECT_EQ(layout.m_arrayListNoteViolate, (Runs{{1, 2, 3, 4}, {6, 7, 8, 9}}));
    EXPECT_EQ(JsonRecord::ToText(notes[5]), written);
}

TEST(DenseRunTest, NeighbourRulesReachHandEditedNotes) {
    struct Case {
        const char* name;
        NoteModel before;
        NoteModel note;
        int noteType, numOfProp, startAndEndRange;
    };
    // The arguments after the rule are mark, variant and prop count. After a switch the rule
    // becomes Random and the 2 props drop to 0; after a held note the rule also becomes Random but
    // the 1 prop stays. A diagonal after another kind gains the Start mark. In the last case even
    // unknown values stay as written.
    const Case cases[] = {
        {"after a colour switch", Note(kSwitch, 1.0f), HandEdited(1, 3.0f, kThreeLane, 0, 0, 2), kRandom, 0,
         0},
        {"after a held note", Note(kHeld, 1.0f, 1.5f), HandEdited(1, 3.0f, kMoving, 0, 0, 1), kRandom, 1, 0},
        {"diagonal after another kind", HandEdited(1, 1.0f, kRandom), HandEdited(1, 3.0f, kDiagonal, 0, 1, 1),
         kDiagonal, 1, kStart},
        {"nothing applies", HandEdited(1, 1.0f, kRandom), HandEdited(1, 3.0f, 9, 5, 7, 6), 9, 6, 5},
    };
    for (const auto& c : cases) {
        // Far apart: no dense run, only the neighbour rules.
        NoteList notes{Note(1, 0.5f), c.before, c.note, Note(1, 9.0f)};
        Layout layout(notes, 21);
        layout.Prepare();
        EXPECT_EQ(notes[2].NoteType, c.noteType) << c.name;
        EXPECT_EQ(notes[2].NumOfProp, c.numOfProp) << c.name;
        EXPECT_EQ(notes[2].StartAndEndRange, c.startAndEndRange) << c.name;
    }
}

TEST(PatternTest, ShortRunsInARowAlternate) {
    // The kind of the first run may differ from seed to seed, so the alternation is checked over
    // many draws.
    for (int seed = 1; seed <= 20; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        NoteList notes = Notes({0.5f, 2.0f, 2.1f, 2.2f, 4.0f, 4.1f, 4.2f, 4.3f, 6.0f, 6.1f, 6.2f});
        Layout layout(notes, 21);
        layout.Prepare();
        // The gaps between the groups are 1.8 s and 1.7 s, or 37.8 and 35.7 units, well over the
        // limit. A run of four still takes a single kind, as it is not yet a long run.
        ASSERT_EQ(layout.m_arrayListNoteViolate, (Runs{{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}}));
        EXPECT_NE(notes[1].NoteType, notes[4].NoteType) << seed;
        EXPECT_NE(notes[4].NoteType, notes[8].NoteType) << seed;
        // A diagonal run shares one variant, 1 or 2.
        for (int first : {1, 4, 8}) {
            // Only diagonals are held to a shared variant, so runs of other kinds are skipped.
            if (At(notes, first).NoteType != kDiagonal) continue;
            EXPECT_TRUE(At(notes, first).NoteTypeIndex == 1 || At(notes, first).NoteTypeIndex == 2);
            EXPECT_EQ(At(notes, first + 1).NoteTypeIndex, At(notes, first).NoteTypeIndex);
        }
    }
}

// Needs the pattern cycle at its beginning. The cycle outlives a level, as
// PatternCycleGoesOnInTheNextLevel shows, so a long run laid out earlier in the same process would
// change which kind comes first.
TEST(PatternTest, FirstLongRunOfTheProcessStartsWithMovingBoxes) {
    NoteList notes = DensePassage(7);  // notes 1 to 7
    Layout layout(notes, 21);
    layout.Prepare();
    ASSERT_EQ(layout.m_arrayListNoteViolate, (Runs{Range(1, 7)}));
    // Chunks 1-3, 4-6 and 7.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(At(notes, i).NoteType, kMoving) << i;
        EXPECT_EQ(At(notes, i).NumOfProp, 0) << i;
    }
    const int second = notes[4].NoteType;
    const int third = notes[7].NoteType;
    // The order of the two kinds is left open; compared as a set, they only have to be one
    // straight and one diagonal.
    EXPECT_EQ((std::set<int>{second, third}), (std::set<int>{kStraight, kDiagonal}));
    EXPECT_EQ(notes[5].NoteType, second);
    EXPECT_EQ(notes[6].NoteType, second);
    EXPECT_EQ(notes[4].StartAndEndRange, kStart);
    EXPECT_EQ(notes[6].StartAndEndRange, kEnd);
    EXPECT_EQ(notes[7].StartAndEndRange, kStart) << "a chunk of one note is only a start note";
    // Chunk 4-6 spans 4.2 units, closer than the limit: as a diagonal it takes variant 1; as a
    // straight line one prop count of 0 to 2.
    for (int i = 4; i <= 6; ++i) {
        const NoteModel& n = At(notes, i);
        if (second == kDiagonal) {
            EXPECT_EQ(n.NoteTypeIndex, 1) << i;
        } else {
            EXPECT_EQ(n.NumOfProp, notes[4].NumOfProp) << i;
            EXPECT_TRUE(n.NumOfProp >= 0 && n.NumOfProp <= 2) << i;
        }
    }
}

TEST(PatternTest, PatternCycleGoesOnInTheNextLevel) {
    // Level one: chunks of 3, 3, 3 and 1 take the kinds 3, a, b, 3.
    NoteList first = DensePassage(10);
    {
        // The inner scope destroys the first level before the second is built, so the cycle
        // position can't be carried over by the Layout object.
        Layout level(first, 21);
        level.Prepare();
    }
    EXPECT_EQ(first[1].NoteType, kMoving);
    EXPECT_EQ(first[10].NoteType, kMoving);
    // Level two goes on with a, b, 3.
    NoteList second = DensePassage(7);
    Layout level(second, 21);
    level.Prepare();
    // Level one used four steps: 3, a, b and 3. Level two's chunks start at notes 1, 4 and 7 and
    // so take a, b and 3, the same order again.
    EXPECT_EQ(second[1].NoteType, first[4].NoteType);
    EXPECT_EQ(second[4].NoteType, first[7].NoteType);
    EXPECT_EQ(second[7].NoteType, kMoving);
}

TEST(PatternTest, RunWithAHeldNoteNeverGetsMovingBoxes) {
    for (int seed = 1; seed <= 30; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        NoteList notes = DensePassage(6);
        // The held note ends 0.05 s before the next note and must not break the run; the ASSERT
        // below confirms that notes 1 to 6 stay together.
        notes[3] = Note(kHeld, notes[3].StartTime, notes[3].StartTime + 0.05f);
        Layout layout(notes, 21);
        layout.Prepare();
        ASSERT_EQ(layout.m_arrayListNoteViolate, (Runs{Range(1, 6)}));
        for (const auto& n : notes) EXPECT_NE(n.NoteType, kMoving) << seed;
        // Notes 1 and 4 open the two chunks of three. With moving boxes ruled out, the two
        // remaining kinds take turns.
        EXPECT_NE(notes[1].NoteType, notes[4].NoteType) << "straight and diagonal alternate";
    }
}

TEST(PatternTest, RunLengthsAreSettings) {
    NoteList notes = DensePassage(4);
    Layout layout(notes, 21);
    // Has to be set before Prepare, which forms and rewrites the runs. The four notes then split
    // into a chunk of 1 to 3 and a chunk of note 4 alone, which gets only a Start mark.
    layout.m_limitZForDiagonalLine = 4;  // four notes already make a long run
    layout.Prepare();
    EXPECT_EQ(notes[1].NoteType, kMoving);
    EXPECT_EQ(notes[4].StartAndEndRange, kStart);

    NoteList pairs = DensePassage(2);
    Layout shorter(pairs, 21);
    // Lowers the shortest accepted run from three notes to two, so a mere pair is now marked from
    // Start to End.
    shorter.m_limitZForStrainghtLine = 2;
    shorter.Prepare();
    EXPECT_EQ(shorter.m_arrayListNoteViolate, (Runs{{1, 2}}));
    EXPECT_EQ(pairs[1].StartAndEndRange, kStart);
    EXPECT_EQ(pairs[2].StartAndEndRange, kEnd);
}

TEST(NeighbourRuleTest, AfterAColourSwitchAlwaysARandomBoxWithoutProp) {
    for (int seed = 1; seed <= 30; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        NoteList notes = DensePassage(30);
        // Notes 8 and 9 are neighbouring switches, so note 9 must itself become a Random box. Note
        // 30 ends the passage, and the note added below gives it a successor to check.
        for (int i : {3, 8, 9, 20, 30}) notes[static_cast<std::size_t>(i)].NoteID = kSwitch;
        notes.push_back(Note(1, 9.0f));
        Layout layout(notes, 21);
        layout.Prepare();
        for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
            if (notes[i].NoteID != kSwitch) continue;
            EXPECT_EQ(notes[i + 1].NoteType, kRandom) << seed << ": note " << i + 1;
            // Allows both 0 and -1, as either count places no prop.
            EXPECT_LE(notes[i + 1].NumOfProp, 0) << seed << ": note " << i + 1;
        }
    }
}

TEST(NeighbourRuleTest, DiagonalAfterAnotherKindIsAlwaysAStart) {
    for (int seed = 1; seed <= 30; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        // Sparse and dense stretches, so that lone diagonals from the random draw remain.
        NoteList notes{Note(1, 0.5f)};
        float t = 1.0f;
        for (int i = 0; i < 120; ++i) {
            // Groups of ten notes alternate between steps of 21 units, beyond the limit, and 2.1
            // units, within it.
            t += (i / 10) % 2 == 0 ? 1.0f : 0.1f;
            notes.push_back(Note(1, t));
        }
        Layout layout(notes, 21);
        layout.Prepare();
        int diagonals = 0;
        // Leaves out the last note as a left-hand neighbour, which is also the note the preview
        // does not lay out, so its prop count is not tested.
        for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
            // Every three-lane note the preview laid out carries two props.
            if (notes[i].NoteType == kThreeLane) {
                EXPECT_EQ(notes[i].NumOfProp, 2) << seed << ": note " << i;
            }
            // Looks only at a diagonal that follows another kind; one diagonal after another may
            // simply be going on with its line.
            if (notes[i].NoteType == kDiagonal || notes[i + 1].NoteType != kDiagonal) continue;
            ++diagonals;
            EXPECT_EQ(notes[i + 1].StartAndEndRange, kStart) << seed << ": note " << i + 1;
        }
        // Without this the test would pass for a seed that gave no such diagonal at all.
        EXPECT_GT(diagonals, 0);
    }
}

TEST(ChartPreparationTest, OneNoteChartIsUnchanged) {
    // A lone note is both first and last: the draw skips it as the first, the preview skips it as
    // the last, and it has no neighbour. The odd values 9 and 7 would show a change.
    const NoteModel written[] = {Note(1, 0.7f), HandEdited(3, 2.0f, kMoving, 2, 9, 7), Note(kSwitch, 0)};
    for (const auto& note : written) {
        NoteList notes{note};
        Layout layout(notes, 21);
        layout.Prepare();
        EXPECT_EQ(JsonRecord::ToText(notes[0]), JsonRecord::ToText(note));
        EXPECT_TRUE(layout.m_arrayListNoteViolate.empty());
    }
}

// The preview lays out every note but the last one.
TEST(ChartPreparationTest, PreviewStopsBeforeTheLastNote) {
    NoteList notes{Note(1, 0.5f), HandEdited(1, 3.0f, kThreeLane), HandEdited(1, 6.0f, kThreeLane)};
    Layout layout(notes, 21);
    layout.Prepare();
    // Notes 1 and 2 are written alike apart from their times, so the 2 here against the -1 below
    // comes from their place in the chart.
    EXPECT_EQ(notes[1].NumOfProp, 2);
    EXPECT_EQ(notes[2].NumOfProp, -1);
}
