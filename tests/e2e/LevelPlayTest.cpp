// Whole levels played headless, as `quillfen play --headless` plays them.
#include <gtest/gtest.h>

#include "app/HeadlessPlay.h"
#include "level/LevelStats.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using Quillfen::App::HeadlessPlay;
using namespace QuillfenTest;

namespace {

class LevelPlayTest : public SceneFixture {
protected:
    // Uses EXPECT because gtest's ASSERT macros cannot return from a function that has a value.
    // After a failure the caller still gets the report as Run left it, and its own checks go on.
    HeadlessPlay::Report Play(HeadlessPlay::Options options) {
        HeadlessPlay::Report report;
        std::string error;
        EXPECT_TRUE(HeadlessPlay::Run(options, report, error)) << error;
        return report;
    }
    // Takes chart and music from the same song name, so the two belong together. A missing chart
    // becomes empty text here and is left for Run to deal with.
    static HeadlessPlay::Options Packaged(const std::string& song, std::uint64_t seed) {
        HeadlessPlay::Options options;
        options.chartText = Quillfen::Platform::Resources::LoadText("Music/" + song).value_or("");
        options.musicFile =
            (Quillfen::Platform::Resources::Root() / "Music" / (song + ".ogg.bytes")).string();
        options.autoplay = true;
        options.seed = seed;
        return options;
    }
};

// The song name is the test parameter, so each packaged song is a test of its own and a failure
// names the song's case.
class PackagedSongTest : public LevelPlayTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// The seed is fixed so that a failure can be replayed. The box counter compared below is a static
// of the level, not part of the report, so it must be read before another level is played.
TEST_P(PackagedSongTest, AutoplayFinishesTheSongHittingEveryBoxOnce) {
    const HeadlessPlay::Report r = Play(Packaged(GetParam(), 5));
    EXPECT_EQ(r.result, "GameEnded");
    EXPECT_EQ(r.wrongShots, 0);
    EXPECT_EQ(r.misses, 0);
    // Every box that came onto the road was either hit or missed, and only once.
    EXPECT_EQ(r.NoteConsumed + r.misses, Quillfen::Corvala::LevelStats::boxesSpawned);
    EXPECT_EQ(r.perfect + r.cool + r.feverStarts, r.NoteConsumed) << "a hit that starts fever scores nothing";
    // A lower bound, because fever adds to it: 100 perfects and 5 cools must give at least 1040.
    EXPECT_GE(r.Score, r.perfect * 10 + r.cool * 8);
    EXPECT_GT(r.CoinCollected, 0);
    EXPECT_EQ(r.Star, 3);
}

INSTANTIATE_TEST_SUITE_P(Songs, PackagedSongTest,
                         ::testing::Values("neon_drive", "pixel_quest", "broken_circuit"));

// The 120 notes run from 1.0 s to 96.2 s. That is well over the seventy the bar needs, so enough
// hits are left to be scored during fever.
TEST_F(LevelPlayTest, SeventyPerfectsFillTheFeverBarAndFeverDoublesTheScore) {
    HeadlessPlay::Options options;
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    // A note every 0.8 s: far enough apart to stay single boxes in the centre lane's reach.
    for (int i = 0; i < 120; ++i) notes.push_back(Note(1, 1.0f + 0.8f * static_cast<float>(i)));
    options.chartText = ChartText(notes);
    options.autoplay = true;
    options.seed = 9;
    const HeadlessPlay::Report r = Play(options);
    EXPECT_EQ(r.result, "GameEnded");
    ASSERT_GE(r.feverStarts, 1);
    // The hit that starts fever scores nothing, so it is neither perfect nor cool.
    EXPECT_EQ(r.perfect + r.cool + r.feverStarts, r.NoteConsumed);
    // Ten a perfect is the score without any doubling, so the total has to be strictly above it.
    EXPECT_GT(r.Score, 10 * r.perfect) << "fever hits score double";
}

// An endless level has no end of its own, so the 420 s limit stops it and the result is still
// "Playing". The speed must equal 1.4 after at least five passes, which shows that it both reaches
// the limit and stays there.
TEST_F(LevelPlayTest, EndlessModeRunsFasterPassesUpToTheLimit) {
    HeadlessPlay::Options options = Packaged("neon_drive", 2);
    options.stars = 3;
    options.songId = 7;
    options.maxSeconds = 420;
    const HeadlessPlay::Report r = Play(options);
    EXPECT_EQ(r.result, "Playing") << r.endReason;
    EXPECT_GE(r.passes, 5);
    EXPECT_FLOAT_EQ(r.maxGameSpeed, 1.4f);
    EXPECT_EQ(r.wrongShots, 0);
}

// Runs the real command, so it covers the exit codes and output streams too: 0 with the report on
// stdout, 2 for refused input with the reason on stderr.
TEST_F(LevelPlayTest, TheCommandReportsOneJsonObjectAndRefusesBadInput) {
    const std::string chart =
        WriteTempFile("e2e.json", ChartText({Note(1, 1.0f), Note(2, 2.0f), Note(1, 3.0f)}));
    const CommandResult ok =
        RunQuillfen("play --headless --autoplay --seed 4 --report json --chart '" + chart + "'");
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    // The whole of stdout is parsed, so a stray log line next to the report would fail here.
    ASSERT_TRUE(Quillfen::Platform::JsonDocument::Parse(ok.out).Ok()) << ok.out;
    EXPECT_NE(ok.out.find("\"result\":\"GameEnded\""), std::string::npos) << ok.out;
    for (const char* key : {"Score", "Star", "CoinCollected", "NoteConsumed", "SongNoteCount", "perfect",
                            "cool", "misses", "wrongShots", "maxCombo", "feverStarts", "keysCollected",
                            "passes", "maxGameSpeed", "frames", "simSeconds", "wallSeconds"})
        EXPECT_NE(ok.out.find(std::string("\"") + key + "\":"), std::string::npos) << key;

    // Valid JSON of the wrong shape: eventList is a number where a list belongs. The same file
    // then stands in for music that cannot be decoded.
    const std::string bad = WriteTempFile("bad.json", "{\"eventList\": 3}");
    EXPECT_EQ(RunQuillfen("play --headless --chart '" + bad + "'").exitCode, 2);
    EXPECT_EQ(RunQuillfen("play --headless --chart '" + chart + "' --music '" + bad + "'").exitCode, 2);
    // A fuzzed music file that used to take the process down on its first seek.
    const CommandResult crafted = RunQuillfen("play --headless --autoplay --chart '" + chart + "' --music '" +
                                              QF_SOURCE_DIR + "/tests/fixtures/crafted-music.ogg'");
    EXPECT_EQ(crafted.exitCode, 2) << crafted.err;
    EXPECT_NE(crafted.err.find("cannot play the music"), std::string::npos) << crafted.err;
    EXPECT_EQ(RunQuillfen("play --headless").exitCode, 2);
    // The last argument sets the chart's note duration to 0, and the refusal has to name that
    // field.
    const std::string still = WriteTempFile("still.json", ChartText({Note(1, 1.0f), Note(1, 2.0f)}, 0));
    const CommandResult noRoad = RunQuillfen("play --headless --autoplay --chart '" + still + "'");
    EXPECT_EQ(noRoad.exitCode, 2);
    EXPECT_NE(noRoad.err.find("DurationNote"), std::string::npos) << noRoad.err;
    EXPECT_EQ(RunQuillfen("play --headless --song 999").exitCode, 2);
}

// The note count ties the run to song 2's own chart, as finishing alone would fit any song.
TEST_F(LevelPlayTest, ACatalogueSongPlaysWithItsOwnMusic) {
    const CommandResult r = RunQuillfen("play --headless --song 2 --autoplay --seed 1 --report json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"result\":\"GameEnded\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"SongNoteCount\":170"), std::string::npos) << r.out;
}

// Thirty notes 0.6 s apart, all of type 1 except index 10 at 7.0 s, which is the type 5 gate. The
// colours on both sides of it are compared at the end.
TEST_F(LevelPlayTest, ChartLayoutTellsWhereTheLevelSpawnedEachNote) {
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    for (int i = 0; i < 30; ++i) notes.push_back(Note(i == 10 ? 5 : 1, 1.0f + 0.6f * static_cast<float>(i)));
    const std::string chart = WriteTempFile("layout.json", ChartText(notes));
    const CommandResult r = RunQuillfen("chart layout --play --seed 5 '" + chart + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = Quillfen::Platform::JsonDocument::Parse(r.out);
    ASSERT_TRUE(doc.Ok()) << r.out;
    const auto list = doc.Root().Find("notes");
    ASSERT_EQ(list.Size(), 30u);
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const auto note = list.At(i);
        EXPECT_EQ(note.Find("spawned").AsBool(), i < 29) << i << ": every note but the last becomes a box";
        const double x = note.Find("x").AsDouble();
        // Boxes have to stay within 2.5 to either side of the road's centre line.
        EXPECT_GE(x, -2.5) << i;
        EXPECT_LE(x, 2.5) << i;
        const auto props = note.Find("props");
        // A note without props passes through this loop unchecked, as props are optional.
        for (std::size_t p = 0; p < props.Size(); ++p)
            EXPECT_NE(props.At(p).Find("color").AsDouble(), note.Find("color").AsDouble())
                << "a prop is of another colour";
    }
    EXPECT_NE(list.At(10).Find("color").AsDouble(), list.At(9).Find("color").AsDouble())
        << "the gate switches colour";
    EXPECT_EQ(list.At(11).Find("color").AsDouble(), list.At(10).Find("color").AsDouble())
        << "boxes after the gate take its colour";
    // A road speed cannot be combined with --play, and the command refuses the pair.
    EXPECT_EQ(RunQuillfen("chart layout --play --road-speed 3 '" + chart + "'").exitCode, 2);
}
