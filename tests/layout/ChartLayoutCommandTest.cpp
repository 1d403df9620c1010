// `quillfen chart layout`: the real executable, one process per run.
#include <gtest/gtest.h>

#include "layout/LayoutHarness.h"
#include "platform/json/JsonRecord.h"

using namespace QuillfenTest;

namespace {

// Receives the command's JSON through JsonRecord. The numbers start at -1, which no test here
// expects, so a value that was left unread can't pass as a result.
struct LayoutOutput {
    std::int64_t seed = -1;
    float roadSpeed = -1;
    float limitDistance = -1;
    NoteList notes;

    // Self is a template parameter, so one field list can serve both a const and a mutable object.
    // The keys must match those in the exact text that PrintsOneJsonObject expects.
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("seed", self.seed);
        v("roadSpeed", self.roadSpeed);
        v("limitDistance", self.limitDistance);
        v("notes", self.notes);
    }
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void.
// After a failed run the caller still gets an object, so check the size of notes before indexing
// it.
LayoutOutput RunLayout(const std::string& chartFile, const std::string& options) {
    auto r = RunQuillfen("chart layout " + chartFile + " " + options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    LayoutOutput out;
    EXPECT_TRUE(Quillfen::Platform::JsonRecord::FromText(r.out, out)) << r.out;
    return out;
}

// Sparse and dense stretches, with held notes and colour switches.
std::string SongChart() {
    NoteList notes{Note(1, 0.5f)};
    float t = 1.0f;
    for (int i = 0; i < 200; ++i) {
        // Blocks of 12 notes alternate: i = 0 to 11 are 0.8 s apart, 12 to 23 are 0.1 s apart, and
        // so on.
        t += (i / 12) % 2 == 0 ? 0.8f : 0.1f;
        // Notes 5, 22, 39 and so on are held, and 7, 30, 53 and so on switch colour. The two
        // conditions first meet at i = 260, beyond this loop.
        notes.push_back(Note(i % 17 == 5 ? 4 : i % 23 == 7 ? 5 : 1, t, t + 0.05f));
    }
    return WriteTempFile("song.json", ChartText(notes));
}

}  // namespace

TEST(ChartLayoutCommandTest, PrintsOneJsonObject) {
    // The option stands before the file here and after it in the other tests, so both orders have
    // to work.
    auto r = RunQuillfen("chart layout --seed 7 " + WriteTempFile("one.json", ChartText({Note(1, 0.7f)})));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"seed\":7,\"roadSpeed\":21,\"limitDistance\":15,\"notes\":[{\"index\":0,\"NoteID\":1,"
              "\"StartTime\":0.7,\"EndTime\":0,\"NoteType\":0,\"NumOfProp\":-1,\"StartAndEndRange\":0,"
              "\"NoteTypeIndex\":0,\"IsHandEdited\":false}]}\n");
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(ChartLayoutCommandTest, PreparesTheChartAsTheLevelDoes) {
    const auto file = WriteTempFile("dense.json", ChartText(Notes({0.7f, 0.8f, 0.9f, 1.0f})));
    const LayoutOutput out = RunLayout(file, "--seed 3");
    // Stops the test before the indexing below if the notes were not read.
    ASSERT_EQ(out.notes.size(), 4u);
    EXPECT_EQ(out.notes[0].NoteType, 0);
    EXPECT_EQ(out.notes[0].NumOfProp, -1);
    EXPECT_EQ(out.notes[1].StartAndEndRange, 1);
    EXPECT_EQ(out.notes[3].StartAndEndRange, 2);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(out.notes[static_cast<std::size_t>(i)].NumOfProp, 2);
}

TEST(ChartLayoutCommandTest, DistanceAndSpeedOptions) {
    struct Case {
        const char* options;
        float roadSpeed;
        float limitDistance;
    };
    // The packaged remote table: 15 from 0 stars, 14 from 30, 13 from 60.
    const Case cases[] = {
        {"", 42, 15},           {"--stars 29", 42, 15},           {"--stars 30", 42, 14},
        {"--stars 75", 42, 13}, {"--road-speed 12.5", 12.5f, 15}, {"--road-speed 0", 0, 15},
    };
    // With 0.2 given to ChartText the expected speed is 42, while the chart in PrintsOneJsonObject
    // leaves it out and gets 21. A result of 42 therefore depends on the chart's own setting.
    const auto file = WriteTempFile("speed.json", ChartText(Notes({0.7f, 0.8f}), 0.2f));
    for (const auto& c : cases) {
        const LayoutOutput out = RunLayout(file, c.options);
        EXPECT_EQ(out.roadSpeed, c.roadSpeed) << c.options;
        EXPECT_EQ(out.limitDistance, c.limitDistance) << c.options;
    }
}

TEST(ChartLayoutCommandTest, SameSeedSameBytes) {
    const auto file = SongChart();
    auto first = RunQuillfen("chart layout " + file + " --seed 11");
    auto again = RunQuillfen("chart layout " + file + " --seed 11");
    auto other = RunQuillfen("chart layout " + file + " --seed 12");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
    // Guards against a seed that is accepted but ignored, which the equality above would not
    // notice.
    EXPECT_NE(first.out, other.out);
    auto unseeded = RunQuillfen("chart layout " + file);
    // Leaving out the seed must not make the output vary: two unseeded runs print the same bytes.
    EXPECT_EQ(unseeded.out, RunQuillfen("chart layout " + file).out);
}

TEST(ChartLayoutCommandTest, BadInputExitsWithTheReason) {
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        const char* reason;
    };
    const auto good = WriteTempFile("good.json", ChartText(Notes({0.7f, 0.8f})));
    const Case cases[] = {
        {"unreadable file", "/nonexistent/chart.json", 1, "/nonexistent/chart.json"},
        {"no notes", WriteTempFile("empty.json", "{\"eventList\": []}"), 2, "no notes"},
        {"not JSON", WriteTempFile("broken.json", "{\"eventList\": [{\"StartTime\": 0.5}"), 2,
         "not valid JSON"},
        {"negative road speed", good + " --road-speed -1", 2, "--road-speed"},
        {"road speed not a number", good + " --road-speed nan", 2, "--road-speed"},
    };
    for (const auto& c : cases) {
        auto r = RunQuillfen("chart layout " + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
    EXPECT_EQ(RunQuillfen("chart layout " + good + " --seed -3").exitCode, 2);
}
