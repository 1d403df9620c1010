// `quillfen chart verify` and the planner behind it.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/ClearabilityVerifier.h"
#include "platform/engine/Resources.h"
#include "support/ChartFixtures.h"

using namespace QuillfenTest;
using Quillfen::Corvala::ClearabilityVerifier;
using Placed = Quillfen::Corvala::LevelLayoutWalk::Placed;

namespace {

// Sets up a placed box by hand, so the verifier tests fix each position themselves and need
// neither a chart file nor a seed. The entries of props are x positions on the road, in the same
// units as x.
Placed Box(float time, float x, std::vector<float> props = {}) {
    Placed p;
    p.kind = Placed::Kind::Box;
    p.time = time;
    p.x = x;
    p.props = std::move(props);
    return p;
}

struct VerifyCase {
    std::string song;
    int seed;
};

// Pairs each packaged chart with four seeds. It is called when the suite below is instantiated,
// before a test body runs, so the resource root must already be resolvable by then.
std::vector<VerifyCase> PackagedCharts() {
    std::vector<VerifyCase> cases;
    const auto music = Quillfen::Platform::Resources::Root() / "Music";
    std::vector<std::string> songs;
    for (const auto& entry : std::filesystem::directory_iterator(music))
        if (entry.path().extension() == ".json") songs.push_back(entry.path().stem().string());
    // directory_iterator gives no fixed order; sorting keeps the order of the cases the same from
    // one machine to the next.
    std::sort(songs.begin(), songs.end());
    for (const auto& song : songs)
        for (int seed : {1, 2, 3, 11}) cases.push_back({song, seed});
    return cases;
}

class PackagedChartVerifyTest : public ::testing::TestWithParam<VerifyCase> {};

}  // namespace

TEST_P(PackagedChartVerifyTest, EveryPackagedChartCanBeCleared) {
    const auto file = Quillfen::Platform::Resources::Root() / "Music" / (GetParam().song + ".json");
    const auto r = RunQuillfen("chart verify " + file.string() + " --seed " + std::to_string(GetParam().seed));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // rfind with position 0 can match only at the very start, so it serves as a starts-with test.
    // The seed must come back in the output just as it was passed in.
    EXPECT_EQ(r.out.rfind("clearable (seed " + std::to_string(GetParam().seed) + "): ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("units of room"), std::string::npos) << r.out;
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique, so a
// chart's file name is bound by the same rule.
INSTANTIATE_TEST_SUITE_P(Songs, PackagedChartVerifyTest, ::testing::ValuesIn(PackagedCharts()),
                         [](const auto& info) { return info.param.song + "_" + std::to_string(info.param.seed); });

TEST(ChartVerifyCommandTest, TwoBoxesAtOppositeEdgesTenMillisecondsApartCannotBothBeTaken) {
    // Hand-edited diagonals: after the box at 0, one starting from the right edge, then one from
    // the left. On a fast road (DurationNote 5) the two are far enough apart to stay two boxes.
    auto notes = std::vector{Note(1, 1.0f), Note(1, 2.0f), Note(1, 2.01f), Note(1, 3.0f)};
    // Notes 1 and 2 get the same hand-edited shape without props, so the distance between their
    // boxes is all that can stop the gun.
    for (int i : {1, 2}) {
        notes[static_cast<std::size_t>(i)].IsHandEdited = true;
        notes[static_cast<std::size_t>(i)].NoteType = 2;
        notes[static_cast<std::size_t>(i)].StartAndEndRange = 1;
        notes[static_cast<std::size_t>(i)].NumOfProp = 0;
    }
    // Index 2 starts the line at the right edge and index 0 at the left, which is why the message
    // below puts note 2 at x -2.5.
    notes[1].NoteTypeIndex = 2;
    notes[2].NoteTypeIndex = 0;
    const auto r = RunQuillfen("chart verify " + WriteTempFile("edges.json", ChartText(notes, 5)) + " --seed 4");
    // Exit code 3 means a valid chart that cannot be cleared; the test below keeps 2 for a refused
    // chart and 1 for a file that cannot be read.
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("not clearable (seed 4): note 2 at 2.01 s: its box at x -2.5 needs the gun within 1.7 "
                          "of it, but after note 1 at 2 s the gun can only be at",
                          0),
              0u)
        << r.out;
}

TEST(ChartVerifyCommandTest, BadChartsAndFilesExitAsCheckDoes) {
    EXPECT_EQ(RunQuillfen("chart verify " + WriteTempFile("bad.json", ChartText({Note(1, 1)}, 0))).exitCode, 2);
    EXPECT_EQ(RunQuillfen("chart verify /nonexistent/chart.json").exitCode, 1);
}

TEST(ClearabilityVerifierTest, PropsAcrossTheWholeRoadAtOneTimeStopThePath) {
    ClearabilityVerifier::Limits limits;
    // Props at -2.5 and 2.5 leave the middle open, and the prop at 0 closes it. Neither note
    // blocks the road alone, so the verifier has to join the props of notes that share a time. The
    // failure is booked on the first of them, note 1.
    const auto v = ClearabilityVerifier::Verify({Box(1, 0), Box(3, 0, {-2.5f, 2.5f}), Box(3, 1.0f, {0.0f})}, limits);
    EXPECT_FALSE(v.clearable);
    EXPECT_EQ(v.failedNote, 1u);
    EXPECT_NE(v.reason.find("props of note 1, 2 cover all of that"), std::string::npos) << v.reason;
}

TEST(ClearabilityVerifierTest, FindsTheNarrowWayBetweenProps) {
    ClearabilityVerifier::Limits limits;
    // A box in the left lane with props in the other two leaves the gun [-3.3, -1.7]; a box at the
    // right edge 0.3 s later needs it past 0.8: 2.5 units in 0.3 s is within the gun's speed.
    const auto v = ClearabilityVerifier::Verify({Box(1, -2.5f, {0.0f, 2.5f}), Box(1.3f, 2.5f)}, limits);
    EXPECT_TRUE(v.clearable) << v.reason;
    EXPECT_EQ(v.boxes, 2u);
    EXPECT_EQ(v.props, 2u);
    // The tightest place is at note 0: from -3.3 to -1.7 is 1.6 units of room.
    EXPECT_EQ(v.tightestNote, 0u);
    EXPECT_NEAR(v.tightestRoom, 1.6f, 0.01f);
    // The same jump in a twentieth of a second is beyond it.
    const auto fast = ClearabilityVerifier::Verify({Box(1, -2.5f, {0.0f, 2.5f}), Box(1.05f, 2.5f)}, limits);
    // 2.5 units in 0.05 s would take 50 units a second, against about 8.3 in the case that passes.
    EXPECT_FALSE(fast.clearable);
    EXPECT_EQ(fast.failedNote, 1u);
}

// A gate and a placed note left at its default kind both reach the verifier, yet the box count
// stays 0 and the path counts as clearable.
TEST(ClearabilityVerifierTest, GatesAndNotesThatNeverSpawnAskNothing) {
    Placed gate;
    gate.kind = Placed::Kind::Gate;
    gate.time = 1;
    Placed last;
    last.time = 1.01f;
    last.x = 3;
    const auto v = ClearabilityVerifier::Verify({gate, last}, ClearabilityVerifier::Limits{});
    EXPECT_TRUE(v.clearable);
    EXPECT_EQ(v.boxes, 0u);
}
