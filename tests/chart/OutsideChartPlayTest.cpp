// Small charts of the kind other games' beatmaps turn into, played headless with autoplay: each
// once lost a note or took a wrong shot.
#include <gtest/gtest.h>

#include "app/HeadlessPlay.h"
#include "level/LevelStats.h"
#include "platform/engine/SceneLoader.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using Quillfen::App::HeadlessPlay;
using namespace QuillfenTest;

namespace {

struct PlayCase {
    const char* name;
    const char* chart;
    std::uint64_t seed;
};

class OutsideChartPlayTest : public SceneFixture, public ::testing::WithParamInterface<PlayCase> {};

const char* const kSparseHeld =
    R"({"SongName":"a","DurationNote":0.1,"eventList":[{"NoteID":4,"StartTime":4.389,"EndTime":4.92},)"
    R"({"NoteID":4,"StartTime":8.637,"EndTime":9.168},{"NoteID":1,"StartTime":15.539,"EndTime":0}]})";
const char* const kThreeHeld =
    R"({"SongName":"b","DurationNote":0.1,"eventList":[{"NoteID":4,"StartTime":4.561,"EndTime":4.927},)"
    R"({"NoteID":4,"StartTime":8.768,"EndTime":9.134},{"NoteID":4,"StartTime":9.866,"EndTime":10.232}]})";
const char* const kMillisecondChords =
    R"({"SongName":"w","DurationNote":0.1,"eventList":[{"NoteID":4,"StartTime":14.857,"EndTime":15.333},)"
    R"({"NoteID":1,"StartTime":15.095,"EndTime":0},{"NoteID":1,"StartTime":15.096,"EndTime":0},)"
    R"({"NoteID":1,"StartTime":15.571,"EndTime":0},{"NoteID":1,"StartTime":15.572,"EndTime":0},)"
    R"({"NoteID":1,"StartTime":15.809,"EndTime":0},{"NoteID":4,"StartTime":15.81,"EndTime":16.285}]})";

std::string AllAtOnce() {
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    for (int i = 0; i < 100; ++i) notes.push_back(Note(1, 6.0f));
    notes.push_back(Note(1, 9.0f));
    return ChartText(notes);
}
const std::string kAllAtOnce = AllAtOnce();

}  // namespace

// Every box that reached the road is hit once, nothing is missed or shot wrongly, the song ends.
TEST_P(OutsideChartPlayTest, AutoplayHitsEveryBoxAndFinishes) {
    HeadlessPlay::Options options;
    options.chartText = GetParam().chart;
    options.autoplay = true;
    options.seed = GetParam().seed;
    HeadlessPlay::Report r;
    std::string error;
    ASSERT_TRUE(HeadlessPlay::Run(options, r, error)) << error;
    EXPECT_EQ(r.result, "GameEnded");
    EXPECT_EQ(r.misses, 0);
    EXPECT_EQ(r.wrongShots, 0);
    EXPECT_GT(Quillfen::Corvala::LevelStats::boxesSpawned, 0);
    EXPECT_EQ(r.NoteConsumed, Quillfen::Corvala::LevelStats::boxesSpawned);
}

// A held note handed back to the pool used to leave its contact with the miss volume behind, and
// the next note that took the same box was counted as a passed held note and put away unseen.
INSTANTIATE_TEST_SUITE_P(HeldNoteReuse, OutsideChartPlayTest,
                         ::testing::Values(PlayCase{"sparse1", kSparseHeld, 1}, PlayCase{"sparse2", kSparseHeld, 2},
                                           PlayCase{"sparse3", kSparseHeld, 3}, PlayCase{"sparse6", kSparseHeld, 6},
                                           PlayCase{"three1", kThreeHeld, 1}, PlayCase{"three4", kThreeHeld, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes closer than a box can be told apart used to stand as separate boxes with their own props,
// so the gun could not take one without touching another's prop.
INSTANTIATE_TEST_SUITE_P(CloseNotes, OutsideChartPlayTest,
                         ::testing::Values(PlayCase{"chords1", kMillisecondChords, 1},
                                           PlayCase{"chords3", kMillisecondChords, 3},
                                           PlayCase{"chords4", kMillisecondChords, 4},
                                           PlayCase{"allAtOnce1", kAllAtOnce.c_str(), 1},
                                           PlayCase{"allAtOnce3", kAllAtOnce.c_str(), 3}),
                         [](const auto& info) { return std::string(info.param.name); });
