// The per-note lane rules: where each rule puts a box, which props it asks for, and what it
// leaves in the working state for the next note.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "layout/LayoutHarness.h"
#include "platform/engine/Random.h"

using namespace QuillfenTest;
using Quillfen::Corvala::TovikConfig;
using Quillfen::Platform::Random;

namespace {

constexpr int kHeld = 4;
// The six rules that GetXPositionCurrentBox knows. UnknownRuleGivesZeroAndChangesNothing uses -1
// and 6, the numbers on either side of them.
constexpr int kRandom = 0, kStraight = 1, kDiagonal = 2, kMoving = 3, kThreeLane = 4, kZicZac = 5;
constexpr int kStart = 1, kEnd = 2;

// Lowest and highest x allowed, both included; equal values demand one exact position.
struct Range {
    float lo = 0, hi = 0;
};

}  // namespace

TEST(RandomRuleTest, BoundsByDistanceAndHeldNotes) {
    struct Case {
        const char* name;
        NoteModel previous;
        NoteModel current;
        float xOfLastBox;
        Range allowed;
        bool fullWidth;  // the draws must also leave the narrow window around the previous box
    };
    // Road speed 10: a second is 10 units.
    const Case cases[] = {
        {"close after a box", Note(1, 1.0f), Note(1, 1.5f), 2.4f, {1.8f, 2.5f}, false},
        {"far after a box", Note(1, 1.0f), Note(1, 3.0f), 2.4f, {-2.5f, 2.5f}, true},
        {"close after a held note", Note(kHeld, 1.0f, 2.0f), Note(1, 2.8f), 1.3f, {1.3f, 1.3f}, false},
        {"far after a held note", Note(kHeld, 1.0f, 2.0f), Note(1, 3.2f), 1.3f, {-2.5f, 2.5f}, true},
    };
    // Close after a box, 5 units, the draw stays within 0.6 of the previous x: 2.4 gives 1.8 to
    // 3.0, cut to the road's edge at 2.5. The held cases begin 8 and 12 units after the held
    // note's end; the first keeps x at 1.3 and the second may use the whole road.
    for (const auto& c : cases) {
        bool leftWindow = false;
        for (int seed = 1; seed <= 60; ++seed) {
            Random::Seed(static_cast<std::uint64_t>(seed));
            NoteList notes{c.previous, c.current};
            Layout layout(notes, 10);
            Rules::m_xOfLastBox = c.xOfLastBox;
            // Spawn is bypassed so that only the rule runs. The counter must be set by hand,
            // because the rule uses it to find the current note.
            layout.m_boxCouting = 1;
            const float x = layout.GetXPositionCurrentBox(kRandom);
            EXPECT_GE(x, c.allowed.lo) << c.name;
            EXPECT_LE(x, c.allowed.hi) << c.name;
            // The rule also stores its result, which becomes the centre of the next note's window.
            EXPECT_EQ(Rules::m_xOfLastBox, x) << c.name;
            leftWindow = leftWindow || std::fabs(x - c.xOfLastBox) > 0.6f;
        }
        // Works both ways: a narrow case must not leave the window for any seed, and a full-width
        // case must leave it at least once.
        EXPECT_EQ(leftWindow, c.fullWidth) << c.name;
    }
}

TEST(RandomRuleTest, FirstNoteIsCentred) {
    NoteList notes = Notes({0.5f, 0.6f});
    Layout layout(notes);
    // The two notes are close together, so a window around 2 would be the result if the first note
    // were treated like the others. The expected 0 shows that the first note ignores the previous
    // x.
    Rules::m_xOfLastBox = 2;
    layout.m_boxCouting = 0;
    EXPECT_EQ(layout.GetXPositionCurrentBox(kRandom), 0);
    EXPECT_EQ(Rules::m_xOfLastBox, 0);
}

TEST(StraightLineRuleTest, LaneOfANewLine) {
    struct Case {
        const char* name;
        int previousType;
        float previousTime;  // the line's start note is at 2.5 s, road speed 10
        int previousLineLane;
        float xOfLastBox;
        std::set<float> lanesX;
        bool handEdited = false;
    };
    // Lanes 0, 1 and 2 stand at x -2.5, 0 and 2.5. From 15 units on, a new line swaps between
    // centre and side; at 14 units it takes the lane nearest the previous box, so 2.0 becomes 2.5.
    // After another straight note the lane changes although the gap is only 1 unit. The
    // hand-edited case avoids the previous box's lane and not the previous line's, which is why it
    // can still reach 2.5.
    const Case cases[] = {
        {"15 units after a centre line", kRandom, 1.0f, 1, 0, {-2.5f, 2.5f}},
        {"15 units after a side line", kRandom, 1.0f, 0, -2.5f, {0}},
        {"14 units away: the previous box's lane", kRandom, 1.1f, 1, 2.0f, {2.5f}},
        {"after a straight-line note: any other lane", kStraight, 2.4f, 1, 0, {-2.5f, 2.5f}},
        {"hand-edited: any lane but the previous box's", kRandom, 1.0f, 0, 0, {-2.5f, 2.5f}, true},
    };
    for (const auto& c : cases) {
        // Collects the lanes over all seeds. The final equality then demands that each allowed
        // lane was drawn and that no other was.
        std::set<float> seen;
        for (int seed = 1; seed <= 40; ++seed) {
            Random::Seed(static_cast<std::uint64_t>(seed));
            NoteList notes{Note(1, c.previousTime), Note(1, 2.5f)};
            notes[0].NoteType = c.previousType;
            notes[1].NoteType = kStraight;
            notes[1].StartAndEndRange = kStart;
            notes[1].IsHandEdited = c.handEdited;
            Layout layout(notes, 10);
            Rules::m_indexTypeStrainghtLine = c.previousLineLane;
            Rules::m_xOfLastBox = c.xOfLastBox;
            const float x = layout.Spawn(1);
            EXPECT_EQ(Rules::m_xOfLastBox, x);
            seen.insert(x);
        }
        EXPECT_EQ(seen, c.lanesX) << c.name;
    }
}

TEST(StraightLineRuleTest, PropsByLaneAndCount) {
    struct Case {
        int lane;
        int numOfProp;
        std::vector<std::pair<float, int>> props;  // (x, colour); side colours are (1, 2)
    };
    // With two props the box and its props fill all three lanes. A box in lane 0, for example, has
    // colour 1 at 2.5 and colour 2 at 0. Counts of 0, -1 and 3 place nothing.
    const Case cases[] = {
        {0, 2, {{2.5f, 1}, {0, 2}}},
        {1, 2, {{2.5f, 1}, {-2.5f, 2}}},
        {2, 2, {{-2.5f, 1}, {0, 2}}},
        {1, 0, {}},
        {1, -1, {}},
        {2, 3, {}},
    };
    for (const auto& c : cases) {
        NoteList notes = Notes({1.0f, 1.1f});
        notes[1].NoteType = kStraight;
        notes[1].NumOfProp = c.numOfProp;
        Layout layout(notes);
        // A line going on: main colour 0, side colours drawn earlier.
        layout.m_colorForCreateNote = 0;
        // The note has no Start mark, so the line goes on with these colours instead of drawing
        // new ones.
        layout.m_indexColorTripbleBox = {1, 2};
        // The previous box stands exactly in the lane, and the note is 2.1 units away, so the line
        // stays there.
        Rules::m_xOfLastBox = TovikConfig::GetXPositionByIndex(c.lane);
        EXPECT_EQ(layout.Spawn(1), TovikConfig::GetXPositionByIndex(c.lane));
        std::vector<std::pair<float, int>> placed;
        for (const auto& p : layout.RecordedProps()) {
            EXPECT_EQ(p.noteIndex, 1);
            placed.emplace_back(p.x, p.colour);
        }
        // Compares vectors and not sets, so the order in which the props are recorded counts too.
        EXPECT_EQ(placed, c.props) << "lane " << c.lane << ", props " << c.numOfProp;
    }
}

TEST(StraightLineRuleTest, OneSideBoxStandsInTheSideLane) {
    // Both the prop's lane and its colour have two possible values, so one seed would not cover
    // them.
    for (int seed = 1; seed <= 20; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        NoteList notes = Notes({1.0f, 1.1f});
        notes[1].NoteType = kStraight;
        notes[1].NumOfProp = 1;
        Layout layout(notes);
        layout.m_indexColorTripbleBox = {1, 2};
        Rules::m_xOfLastBox = 2.5f;
        const float x = layout.Spawn(1);
        ASSERT_EQ(layout.RecordedProps().size(), 1u);
        const auto& prop = layout.RecordedProps()[0];
        EXPECT_EQ(x, 2.5f);
        // m_indexDoubleBox holds the lane of the single prop. The box is in lane 2, so the prop
        // has to be in lane 0 or 1.
        EXPECT_NE(layout.m_indexDoubleBox, 2);
        EXPECT_EQ(prop.x, TovikConfig::GetXPositionByIndex(layout.m_indexDoubleBox));
        EXPECT_TRUE(prop.colour == 1 || prop.colour == 2);
    }
}

TEST(StraightLineRuleTest, SwitchedMainColourRedrawsTheSideColours) {
    NoteList notes = Notes({1.0f, 1.1f});
    notes[1].NoteType = kStraight;
    Layout layout(notes);
    layout.m_indexColorTripbleBox = {1, 2};
    // Main colour 2 now clashes with the stored pair {1, 2}. The pair has to become 0 and 1, even
    // though this note asks for no props.
    layout.m_colorForCreateNote = 2;  // a colour switch made a side colour the main one
    layout.Spawn(1);
    auto sides = layout.m_indexColorTripbleBox;
    // The order of the two new colours is open, so they are sorted before the comparison.
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{0, 1}));
}

// A line that does not begin with a start note at the beginning of a level has no side colours;
// its props still get two colours other than the main one.
TEST(StraightLineRuleTest, LineWithoutSideColoursGetsThem) {
    NoteList notes = Notes({1.0f, 1.1f});
    notes[1].NoteType = kStraight;
    notes[1].NumOfProp = 2;
    Layout layout(notes);
    layout.m_colorForCreateNote = 1;
    // Confirms the starting condition: the side colours belong to the Layout object and are empty
    // in a new one.
    ASSERT_TRUE(layout.m_indexColorTripbleBox.empty());
    layout.Spawn(1);
    ASSERT_EQ(layout.RecordedProps().size(), 2u);
    // With main colour 1 the only colours left are 0 and 2. A set accepts them in either order,
    // and a repeated colour would leave it one short.
    std::set<int> colours{layout.RecordedProps()[0].colour, layout.RecordedProps()[1].colour};
    EXPECT_EQ(colours, (std::set<int>{0, 2}));
}

TEST(ThreeLaneRuleTest, BoxInOneLanePropsOfTheOtherColoursInTheOthers) {
    for (int seed = 1; seed <= 30; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        NoteList notes = Notes({1.0f, 3.0f});
        notes[1].NoteType = kThreeLane;
        // A count of 0 is overruled: the three-lane rule writes 2 into the chart's note, whatever
        // was asked for.
        notes[1].NumOfProp = 0;
        Layout layout(notes);
        // Runs through the main colours 0, 1 and 2 as the seed goes up.
        layout.m_colorForCreateNote = seed % 3;
        const float x = layout.Spawn(1);
        EXPECT_EQ(notes[1].NumOfProp, 2);
        ASSERT_EQ(layout.RecordedProps().size(), 2u);
        // Both sets begin with the box's own value. They reach three different values only if
        // neither prop shares a lane or a colour with the box or with the other prop.
        std::set<float> lanes{x};
        std::set<int> colours{layout.m_colorForCreateNote};
        for (const auto& p : layout.RecordedProps()) {
            lanes.insert(p.x);
            colours.insert(p.colour);
        }
        EXPECT_EQ(lanes, (std::set<float>{-2.5f, 0, 2.5f}));
        EXPECT_EQ(colours, (std::set<int>{0, 1, 2}));
    }
}

TEST(ThreeLaneRuleTest, CloseNoteStaysInThePreviousLane) {
    NoteList notes = Notes({1.0f, 1.1f});
    notes[1].NoteType = kThreeLane;
    Layout layout(notes);
    Rules::m_xOfLastBox = 2.4f;
    // At 2.1 units the box keeps to the previous lane, but on that lane's exact x: 2.4 becomes
    // 2.5.
    EXPECT_EQ(layout.Spawn(1), 2.5f);
}

TEST(PreviewModeTest, NoPropAndLinesReportZero) {
    const int rules[] = {kStraight, kThreeLane, kMoving};
    for (int rule : rules) {
        NoteList notes = Notes({1.0f, 3.0f});
        notes[1].NoteType = rule;
        // These counts would place props outside preview mode: a straight line does so for 2, and
        // a moving box gets its free prop for 1.
        notes[1].NumOfProp = rule == kStraight ? 2 : 1;
        notes[1].StartAndEndRange = kStart;
        Layout layout(notes);
        layout.m_isChecking = true;
        Rules::m_xOfLastBox = 1.5f;
        const float x = layout.Spawn(1);
        // In preview the straight and three-lane rules report 0 whatever their lane, while a
        // moving box still reports its starting point at the left.
        EXPECT_EQ(x, rule == kMoving ? -2.5f : 0.0f) << rule;
        EXPECT_TRUE(layout.RecordedProps().empty()) << rule;
        EXPECT_TRUE(layout.RecordedMovements().empty()) << rule;
        if (rule == kThreeLane) {
            // The one effect that preview keeps: the count is written into the chart, so it is
            // already 2 when the spawning walk reads it.
            EXPECT_EQ(notes[1].NumOfProp, 2);
        }
    }
}

TEST(MovingBoxRuleTest, StartsAtTheLeftAndSweepsToThePreviousBox) {
    NoteList notes = Notes({1.0f, 1.1f});
    notes[1].NoteType = kMoving;
    Layout layout(notes);
    Rules::m_xOfLastBox = 1.2f;
    EXPECT_EQ(layout.Spawn(1), -2.5f);
    // The box starts at -2.5, yet the remembered x stays at 1.2, where its sweep ends. The next
    // note is therefore placed relative to the end of the sweep.
    EXPECT_EQ(Rules::m_xOfLastBox, 1.2f);
    ASSERT_EQ(layout.RecordedMovements().size(), 1u);
    EXPECT_EQ(layout.RecordedMovements()[0].noteIndex, 1);
    EXPECT_EQ(layout.RecordedMovements()[0].xOfLastBox, 1.2f);
}

TEST(LayoutRuleTest, UnknownRuleGivesZeroAndChangesNothing) {
    const int rules[] = {-1, 6, 42, INT_MIN, INT_MAX};
    for (int rule : rules) {
        NoteList notes = Notes({1.0f, 1.1f});
        notes[1].NoteType = rule;
        notes[1].NumOfProp = 2;
        Layout layout(notes);
        Rules::m_xOfLastBox = 1.7f;
        // A copy of the whole generator state, not a reference, so it can be compared after the
        // call. A single extra draw would shift the random numbers of later notes for the same
        // seed.
        const auto engine = Random::Engine();
        layout.m_boxCouting = 1;
        EXPECT_EQ(layout.GetXPositionCurrentBox(rule), 0) << rule;
        EXPECT_EQ(Rules::m_xOfLastBox, 1.7f);
        EXPECT_TRUE(Random::Engine() == engine) << "no draw for rule " << rule;
        EXPECT_TRUE(layout.RecordedProps().empty());
    }
}

TEST(LayoutRuleTest, CounterOutsideTheChartGivesZero) {
    NoteList notes = Notes({1.0f});
    Layout layout(notes);
    // The chart has one note, so 1 is the first index past its end, 5 is well past it and -1 lies
    // before it.
    const int counters[] = {1, 5, -1};
    for (int c : counters) {
        layout.m_boxCouting = c;
        EXPECT_EQ(layout.GetXPositionCurrentBox(kDiagonal), 0);
        // Called with the same counter, so CreateProp has to check the range for itself rather
        // than rely on the x rule having done so.
        layout.CreateProp();
    }
    EXPECT_TRUE(layout.RecordedProps().empty());
}

TEST(FreePropTest, PlacedOnlyForOnePropOffLines) {
    struct Case {
        int noteType;
        int numOfProp;
        bool placed;
    };
    // Only a count of exactly 1 asks for a free prop. The straight line is the exception, as its
    // own rule places its single prop.
    const Case cases[] = {{kRandom, 1, true},   {kDiagonal, 1, true}, {kMoving, 1, true},
                          {kRandom, 0, false},  {kRandom, -1, false}, {kRandom, 2, false},
                          {kStraight, 1, false}};
    for (const auto& c : cases) {
        for (int seed = 1; seed <= 20; ++seed) {
            Random::Seed(static_cast<std::uint64_t>(seed));
            NoteList notes = Notes({1.0f, 1.1f});
            notes[1].NoteType = c.noteType;
            notes[1].NumOfProp = c.numOfProp;
            Layout layout(notes);
            layout.m_colorForCreateNote = 1;
            // CreateProp measures from this value, which Spawn normally sets just before. With the
            // box at the left edge, 2.2 units of distance leave -0.3 to 2.5 for the prop.
            Rules::m_xOfCurentBox = -2.5f;
            layout.m_boxCouting = 1;
            layout.CreateProp();
            ASSERT_EQ(layout.RecordedProps().size(), c.placed ? 1u : 0u) << c.noteType << "/" << c.numOfProp;
            if (!c.placed) continue;
            const auto& prop = layout.RecordedProps()[0];
            // At least 2.2 from the box, or exactly on the road's limit.
            EXPECT_TRUE(prop.x == -2.5f || (prop.x >= -0.3f && prop.x <= 2.5f)) << prop.x;
            EXPECT_NE(prop.colour, 1);
        }
    }
}

TEST(DiagonalRuleTest, LinesBetweenTheirLanes) {
    struct Case {
        const char* name;
        int noteTypeIndex;
        float xOfLastBox;
        float firstX, lastX;
    };
    // Variant 2 starts on the previous box's side and crosses to the other, so 1.0 leads from 2.5
    // to -2.5. Variant 0 has the left lane as both ends, so the line is straight whatever the
    // previous x was.
    const Case cases[] = {
        {"across the road from the previous box's side", 2, 1.0f, 2.5f, -2.5f},
        {"from the left side", 2, -1.0f, -2.5f, 2.5f},
        {"variant 0", 0, 1.0f, -2.5f, -2.5f},
    };
    for (const auto& c : cases) {
        NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f});
        for (int i = 1; i <= 3; ++i)
            notes[static_cast<std::size_t>(i)] =
                HandEdited(1, notes[i].StartTime, kDiagonal, 0, c.noteTypeIndex);
        notes[1].StartAndEndRange = kStart;
        notes[3].StartAndEndRange = kEnd;
        Layout layout(notes);
        Rules::m_xOfLastBox = c.xOfLastBox;
        // The notes must be spawned in this order: the Start note fixes the line and the later
        // ones read their x from it.
        const float x1 = layout.Spawn(1);
        const float x2 = layout.Spawn(2);
        const float x3 = layout.Spawn(3);
        EXPECT_EQ(x1, c.firstX) << c.name;
        EXPECT_NEAR(x3, c.lastX, 1e-5f) << c.name;
        // y = StartTime x index: 1.0, 2.2, 3.6.
        EXPECT_NEAR(x2, c.firstX + (c.lastX - c.firstX) * (2.2f - 1.0f) / (3.6f - 1.0f), 1e-5f) << c.name;
        // Holds the index of the group's last note, not the number of notes in it.
        EXPECT_EQ(Rules::m_countOfDiagonalLineStraingt, 3);
    }
}

TEST(DiagonalRuleTest, GroupWithoutEndEndsWhereTheDiagonalStops) {
    // Start at 1, no END: the diagonal runs to note 3, the last diagonal note before a Random one.
    NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f});
    for (int i = 1; i <= 3; ++i)
        notes[static_cast<std::size_t>(i)] = HandEdited(1, notes[i].StartTime, kDiagonal, 0, 2);
    notes[1].StartAndEndRange = kStart;
    notes[4] = HandEdited(1, 1.3f, kRandom);
    notes[5] = HandEdited(1, 1.4f, kDiagonal);  // a lone diagonal past the end of the line
    Layout layout(notes);
    Rules::m_xOfLastBox = 1.0f;
    // The walk begins at note 0, which is centred and sets the remembered x to 0, replacing the
    // 1.0 above. For variant 2 an x of 0 also counts as the right side, so the line still runs
    // from 2.5 to -2.5.
    const auto xs = layout.SpawnAll();
    EXPECT_EQ(Rules::m_countOfDiagonalLineStraingt, 3);
    EXPECT_NEAR(xs[3], -2.5f, 1e-5f);
    EXPECT_EQ(xs[5], xs[4]) << "past the end of its line a diagonal note stands where the last box stood";
}

// Next to a held note a line keeps to the held note's x: a diagonal on either side of one, a
// zigzag only when it starts right after one.
TEST(LineRuleTest, HeldNeighbourKeepsThePreviousX) {
    struct Case {
        const char* name;
        int rule;
        int startAndEndRange;
        bool currentIsHeld;
        float x;
    };
    // In the first three cases x has to stay at 0.4, although variant 2 would otherwise start the
    // line in a side lane.
    const Case cases[] = {
        {"diagonal start after a held note", kDiagonal, kStart, false, 0.4f},
        {"held diagonal note", kDiagonal, kStart, true, 0.4f},
        {"zigzag start after a held note", kZicZac, kStart, false, 0.4f},
        // Not a start: a new zigzag from its first lane (the pair is still (0, 0)).
        {"zigzag going on after a held note", kZicZac, 0, false, -2.5f},
    };
    for (const auto& c : cases) {
        NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f});
        notes[1] = Note(kHeld, 1.0f, 1.05f);
        notes[2] = HandEdited(c.currentIsHeld ? kHeld : 1, 1.1f, c.rule, c.startAndEndRange, 2);
        // Gives the line a second note, so the current note is not the end of the chart.
        notes[3] = HandEdited(1, 1.2f, c.rule, 0, 2);
        Layout layout(notes);
        Rules::m_xOfLastBox = 0.4f;
        // Goes straight to note 2, so no earlier note replaces the 0.4 set above.
        layout.m_boxCouting = 2;
        EXPECT_EQ(layout.GetXPositionCurrentBox(c.rule), c.x) << c.name;
        EXPECT_EQ(Rules::m_xOfLastBox, c.x) << c.name;
    }
}

TEST(ZicZacRuleTest, FiveNotesTurnAtTheirThirdNote) {
    NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 2.0f});
    for (int i = 1; i <= 5; ++i)
        notes[static_cast<std::size_t>(i)] = HandEdited(1, notes[i].StartTime, kZicZac, 0, 2);
    notes[1].StartAndEndRange = kStart;
    notes[5].StartAndEndRange = kEnd;
    Layout layout(notes);
    // A diagonal of variant 2 would start at 2.5 from here; the zigzag starts at the left all the
    // same.
    Rules::m_xOfLastBox = 1.0f;
    std::vector<float> xs;
    for (int i = 1; i <= 5; ++i) xs.push_back(layout.Spawn(i));
    // The group runs from note 1 to note 5 and its middle is note 3. The three values are chart
    // indices that stay in Rules after the walk.
    EXPECT_EQ(Rules::midCount, 3);
    EXPECT_EQ(Rules::m_countIndexZicZac, 5);
    EXPECT_EQ(Rules::indexFirstZicczacCount, 1);
    // Out from one side to the other at the turning note, and back by the last note.
    EXPECT_EQ(xs[0], -2.5f);
    EXPECT_GT(xs[1], -2.5f);
    EXPECT_LT(xs[1], 2.5f);
    EXPECT_NEAR(xs[2], 2.5f, 1e-5f);
    EXPECT_LT(xs[3], 2.5f);
    EXPECT_NEAR(xs[4], -2.5f, 1e-5f);
    EXPECT_EQ(Rules::m_xOfLastBox, xs[4]);
}

// A zigzag note that goes on after its group's END note (a second zigzag not marked Start)
// would follow the line beyond the road; the player can reach it at the road's edge.
TEST(ZicZacRuleTest, NoteGoingOnPastTheEndStaysOnTheRoad) {
    NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f});
    for (int i = 1; i <= 8; ++i)
        notes[static_cast<std::size_t>(i)] = HandEdited(1, notes[i].StartTime, kZicZac, 0, 2);
    notes[1].StartAndEndRange = kStart;
    notes[5].StartAndEndRange = kEnd;
    Layout layout(notes);
    const auto xs = layout.SpawnAll();
    // The End note is reached by calculation, hence the tolerance. The notes after it are compared
    // exactly, because they are held at the edge value itself.
    EXPECT_NEAR(xs[5], -2.5f, 1e-5f);
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(xs[static_cast<std::size_t>(i)], -2.5f) << i;
}

TEST(ZicZacRuleTest, TurningTargetByVariant) {
    struct Case {
        int turningVariant;
        float lastX;
    };
    // Out from the left to the right side; the turning note's variant picks the way back:
    // mirrored, to the first lane of the pair (2, 0), or to the centre.
    const Case cases[] = {{2, -2.5f}, {1, 2.5f}, {0, 0.0f}};
    for (const auto& c : cases) {
        NoteList notes = Notes({0.5f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f});
        // No End mark is set, so the group runs on to the chart's last note. Note 5 is the end and
        // note 3 the turning point, as with an explicit mark.
        for (int i = 1; i <= 5; ++i)
            notes[static_cast<std::size_t>(i)] = HandEdited(1, notes[i].StartTime, kZicZac, 0, 2);
        notes[1].StartAndEndRange = kStart;
        // Only the turning note differs between the cases, so the way out to 2.5 is the same in
        // all three and just the way back changes.
        notes[3].NoteTypeIndex = c.turningVariant;
        Layout layout(notes);
        Rules::m_xOfLastBox = 1.0f;
        std::vector<float> xs;
        for (int i = 1; i <= 5; ++i) xs.push_back(layout.Spawn(i));
        EXPECT_EQ(xs[0], -2.5f);
        EXPECT_NEAR(xs[2], 2.5f, 1e-5f);
        EXPECT_NEAR(xs[4], c.lastX, 1e-5f) << c.turningVariant;
    }
}

// Several notes at time 0 share the line parameter 0: no line runs through them, and their
// boxes stay on the road.
TEST(LineGeometryTest, NotesWithTheSameLineParameterStayOnTheRoad) {
    NoteList notes = Notes({0, 0, 0, 0});
    // The line parameter is StartTime x index, which is 0 for any index at time 0. Both ends of
    // the line then coincide, and a slope would mean dividing by zero.
    for (auto& n : notes) n = HandEdited(1, 0, kDiagonal, 0, 2);
    notes[0].StartAndEndRange = kStart;
    notes[3].StartAndEndRange = kEnd;
    // Copied after the marks are set, so the zigzag gets the same Start and End as the diagonal.
    NoteList zigzag = notes;
    for (auto& n : zigzag) n.NoteType = kZicZac;
    for (NoteList* list : {&notes, &zigzag}) {
        Layout layout(*list);
        for (float x : layout.SpawnAll()) {
            EXPECT_TRUE(std::isfinite(x));
            EXPECT_LE(std::fabs(x), 2.5f);
        }
    }
}

TEST(LineGeometryTest, DirectionVector) {
    // The arguments are the two x values and then the two y values. The slope is (-2.5 - 2.5) / (3
    // - 1) = -2.5 and the offset 2.5 + 2.5 x 1 = 5, so y = 2 gives -5 + 5 = 0.
    Rules::CaculateDirectionVector(2.5f, -2.5f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(Rules::m_m, -2.5f);
    EXPECT_FLOAT_EQ(Rules::m_c, 5.0f);
    EXPECT_FLOAT_EQ(Rules::GetXOfCurrentDirectionVector(2.0f), 0.0f);
    // Equal y values leave no slope to compute; the result is then the first x, here 1, for
    // whatever y is asked.
    Rules::CaculateDirectionVector(1.0f, -1.0f, 2.0f, 2.0f);
    EXPECT_EQ(Rules::GetXOfCurrentDirectionVector(7.0f), 1.0f);
}

// The turning note of a zigzag laid out on an earlier, longer chart does not reach into the
// new chart beyond its end: the note begins a zigzag of its own.
TEST(ZicZacRuleTest, TurningNoteOfAnEarlierChartIsNotReadPastTheEnd) {
    NoteList first = Notes({0.5f, 1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f});
    for (int i = 6; i <= 10; ++i)
        first[static_cast<std::size_t>(i)] = HandEdited(1, first[i].StartTime, kZicZac);
    first[6].StartAndEndRange = kStart;
    {
        // The level ends with this scope, but the zigzag's indices live in Rules and are still
        // there when the second chart is laid out.
        Layout level(first);
        level.SpawnAll();
    }
    // Makes sure the setup works: the zigzag of notes 6 to 10 turns at note 8, which is the last
    // index of the nine-note chart below.
    ASSERT_EQ(Rules::midCount, 8);
    NoteList second = Notes({0.5f, 1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f});
    second[8] = HandEdited(1, 1.7f, kZicZac, kStart);
    Layout level(second);
    const auto xs = level.SpawnAll();
    EXPECT_EQ(xs[8], -2.5f);
}

TEST(LaneTableTest, FirstAndEndLanes) {
    struct Case {
        int noteTypeIndex;
        float xOfLastBox;
        std::set<std::pair<int, int>> allowed;
    };
    // Variant 2 joins the two sides, and an x of 0 counts as right while -0.1 counts as left.
    // Variant 1 joins a side to the centre; from the centre the side is drawn, so two pairs are
    // allowed. Other variants, even INT_MIN, give (0, 0).
    const Case cases[] = {
        {2, 1.0f, {{2, 0}}}, {2, 0.0f, {{2, 0}}},  {2, -0.1f, {{0, 2}}},
        {1, 2.4f, {{2, 1}}}, {1, -2.0f, {{0, 1}}}, {1, 0.0f, {{1, 0}, {1, 2}}},
        {0, 1.0f, {{0, 0}}}, {3, 1.0f, {{0, 0}}},  {INT_MIN, 1.0f, {{0, 0}}},
    };
    for (const auto& c : cases) {
        std::set<std::pair<int, int>> seen;
        for (int seed = 1; seed <= 30; ++seed) {
            Random::Seed(static_cast<std::uint64_t>(seed));
            Rules::m_xOfLastBox = c.xOfLastBox;
            NoteModel note = Note(1, 1.0f);
            note.NoteTypeIndex = c.noteTypeIndex;
            seen.insert(Rules::GetIndexTwoOfThreeLane(note, 5.0f));  // close: the previous lane
        }
        // Equality also requires that both pairs from the centre turn up within the 30 seeds.
        EXPECT_EQ(seen, c.allowed) << c.noteTypeIndex << " after " << c.xOfLastBox;
    }
}

TEST(LaneTableTest, DiagonalVariantOfAChunk) {
    std::set<int> far, close;
    for (int seed = 1; seed <= 30; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        // Just above the limit of 15 the variant is drawn from 1 and 2; at exactly 15 it is fixed
        // at 1. This is why the 4.2-unit chunk in FirstLongRunOfTheProcessStartsWithMovingBoxes
        // can expect variant 1.
        far.insert(Rules::RulesOfDiagonaline(15.5f));
        close.insert(Rules::RulesOfDiagonaline(15.0f));
    }
    EXPECT_EQ(far, (std::set<int>{1, 2}));
    EXPECT_EQ(close, (std::set<int>{1}));
}

TEST(PercentSortTest, NormalisesPropCounts) {
    using Row = Rules::SettingTypeAndPercentSort;
    // The second number of a row is its prop count. A count of 2 becomes 1 in the first row and -1
    // in the third but stays 2 in the last, while the 0 of the fourth row is raised to 2.
    const std::vector<Row> rows{
        {0, 2, 0, 0, 0.1f}, {0, 0, 1, 0, 0}, {2, 2, 0, 0, 0}, {4, 0, 0, 0, 0}, {1, 2, 0, 0, 0}};
    const auto result = Rules::RulesOfPercentSort(rows);
    std::vector<int> props;
    for (const auto& r : result) props.push_back(r.NumOfProp);
    // A vector comparison, so the rows must also come back in the order they were given.
    EXPECT_EQ(props, (std::vector<int>{1, 0, -1, 2, 2}));
    EXPECT_EQ(rows[0].NumOfProp, 2) << "the input is left as it was";
    EXPECT_EQ(result[0].EndPercent, 0.1f);
}
