// Charts written to break things: `chart check` and a headless play must give the same verdict on
// each, and a chart both accept must play to an end.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"

using namespace QuillfenTest;
using Quillfen::Corvala::TypeOfData;

namespace {

// The text is a function, so the large charts are built only when their own test runs and not
// while the table is set up. The accepted flag is the verdict that both commands must reach.
struct Hostile {
    const char* name;
    std::function<std::string()> text;
    bool accepted;
};

// Evenly spaced taps whose NoteID cycles through 1, 2 and 3. A step of 0 puts them all at one
// time, and a negative first time starts before the song: 101 notes from -1 with step 0.1 run up
// to 9 s.
std::string Notes(int count, float first, float step, float durationNote = 0.1f) {
    std::vector<TypeOfData::NoteDataModel> notes;
    notes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) notes.push_back(Note(1 + i % 3, first + step * static_cast<float>(i)));
    return ChartText(notes, durationNote);
}

// Picks out the lines that begin with the prefix, in their order, so the errors or warnings of two
// commands can be compared while other output may differ.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

const Hostile kHostile[] = {
    {"empty", [] { return std::string(); }, false},
    {"notJson", [] { return std::string("SongName = a"); }, false},
    {"bom", [] { return "\xEF\xBB\xBF" + Notes(3, 1, 0.5f); }, true},
    {"bomOnly", [] { return std::string("\xEF\xBB\xBF"); }, false},
    {"negativeTimes", [] { return Notes(101, -1, 0.1f); }, false},
    {"heldEndsFirst", [] { return ChartText({Note(4, 2, 1), Note(1, 3)}); }, false},
    {"absurdEndTime", [] { return ChartText({Note(1, 1), Note(1, 2, 3e38f)}); }, false},
    {"durationZero", [] { return Notes(3, 1, 0.5f, 0); }, false},
    {"durationHuge", [] { return Notes(3, 1, 0.5f, 1e6f); }, false},
    {"durationNegative", [] { return Notes(3, 1, 0.5f, -1); }, false},
    {"hundredThousandNotes", [] { return Notes(100000, 1, 0.03f, 1); }, true},
    {"allAtOneTime", [] { return Notes(1000, 5, 0); }, true},
    {"twentyPerSecond", [] { return Notes(400, 1, 0.05f); }, true},
    {"noteIdString",
     [] { return std::string(R"({"DurationNote":0.1,"eventList":[{"NoteID":"1","StartTime":1}]})"); }, false},
    {"noteIdOutOfRange", [] { return ChartText({Note(99, 1), Note(-7, 2), Note(1, 3)}); }, true},
    {"nestedDeep", [] { return std::string(100000, '[') + std::string(100000, ']'); }, false},
};

class HostileChartTest : public ::testing::TestWithParam<Hostile> {};

}  // namespace

TEST_P(HostileChartTest, CheckAndPlayShareOneVerdict) {
    const std::string file = WriteTempFile(std::string(GetParam().name) + ".json", GetParam().text());
    const CommandResult check = RunQuillfen("chart check " + file);
    // The time limit keeps a very long chart from being played through, so such a run may stop
    // while the level is still going on.
    const CommandResult play =
        RunQuillfen("play --chart " + file + " --headless --autoplay --seed 1 --report json --max-seconds 40");
    if (!GetParam().accepted) {
        EXPECT_EQ(check.exitCode, 2) << check.err;
        EXPECT_EQ(play.exitCode, 2) << play.err;
        // Exactly one error line is required first; otherwise two empty lists would pass the
        // comparison that follows.
        ASSERT_EQ(Lines(check.err, "error: ").size(), 1u) << check.err;
        EXPECT_EQ(Lines(check.err, "error: "), Lines(play.err, "error: "));
        // A refused chart is never played, so there is no report to parse.
        return;
    }
    ASSERT_EQ(check.exitCode, 0) << check.err;
    ASSERT_EQ(play.exitCode, 0) << play.err;
    EXPECT_EQ(check.out.rfind("ok: ", 0), 0u);
    EXPECT_EQ(Lines(check.err, "warning: "), Lines(play.err, "warning: "));
    EXPECT_TRUE(Lines(play.err, "error: ").empty()) << play.err;
    auto report = Quillfen::Platform::JsonDocument::Parse(play.out);
    ASSERT_TRUE(report.Ok()) << play.out;
    const std::string result(report.Root().Find("result").AsString());
    // "Playing" counts as a good result because the time limit can stop a long chart before its
    // last note.
    EXPECT_TRUE(result == "GameEnded" || result == "GameOver" || result == "Playing") << result;
}

INSTANTIATE_TEST_SUITE_P(Charts, HostileChartTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// The warnings of a chart that stays accepted: the same lines from both.
TEST(HostileChartWarningsTest, CloseNotesAndUnknownKindsAreNamedByBoth) {
    // NoteID 99 lies outside 0 to 8, and the second note comes 10 ms after the first, well inside
    // the 71 ms in which notes are folded at DurationNote 0.1. That gives one warning of each
    // sort, with the unknown kind reported first.
    const std::string file = WriteTempFile("warn.json", ChartText({Note(99, 1), Note(1, 1.01f), Note(1, 3)}));
    const CommandResult check = RunQuillfen("chart check " + file);
    const CommandResult play = RunQuillfen("play --chart " + file + " --headless --autoplay --report json");
    ASSERT_EQ(check.exitCode, 0);
    ASSERT_EQ(play.exitCode, 0);
    const auto warnings = Lines(check.err, "warning: ");
    ASSERT_EQ(warnings.size(), 2u) << check.err;
    EXPECT_NE(warnings[0].find("NoteID outside"), std::string::npos);
    EXPECT_NE(warnings[1].find("cannot be told apart"), std::string::npos);
    EXPECT_EQ(warnings, Lines(play.err, "warning: "));
}
