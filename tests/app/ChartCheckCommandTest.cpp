/*
 * Runs the command line program and checks its exit codes and both output streams. Charts are
 * written to temporary files and passed by path. Exit code 0 means success, 2 a bad chart or an
 * unknown option, and 1 a file that cannot be read.
 */
#include <gtest/gtest.h>

#include "support/ChartFixtures.h"

using QuillfenTest::ChartText;
using QuillfenTest::Note;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

TEST(ChartCheckCommandTest, GoodChartPrintsOneSummaryLine) {
    auto notes = std::vector{Note(1, 0.7f), Note(4, 1.25f, 2.f), Note(5, 3.5f)};
    notes[2].IsHandEdited = true;
    auto r = RunQuillfen("chart check " + WriteTempFile("good.json", ChartText(notes)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // First and last are the start times of the outer notes. The float 0.7 is not exact, yet it
    // must print as 0.7 and not with its rounding error.
    EXPECT_EQ(r.out, "ok: 3 notes, first 0.7 s, last 3.5 s, hand-edited 1\n");
}

TEST(ChartCheckCommandTest, BadChartsExitTwoWithTheReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"notjson.json", "{\n  \"eventList\": [\n    {\"StartTime\": 0.5\n  ]\n}", "line 4, column 3"},
        {"nonotes.json", "{\"SongName\": \"x\", \"eventList\": []}", "no notes"},
        {"unordered.json", "{\"eventList\": [{\"StartTime\": 1.5}, {\"StartTime\": 0.5}]}", "ascending"},
    };
    for (const auto& c : cases) {
        auto r = RunQuillfen("chart check " + WriteTempFile(c.name, c.text));
        EXPECT_EQ(r.exitCode, 2) << c.name;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(ChartCheckCommandTest, UnreadableFileExitsOne) {
    auto r = RunQuillfen("chart check /nonexistent/chart.json");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/nonexistent/chart.json"), std::string::npos);
}

TEST(CommandLineTest, VersionHelpAndUnknownOptions) {
    auto version = RunQuillfen("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("quillfen ", 0), 0u);
    auto help = RunQuillfen("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("chart"), std::string::npos);
    auto bad = RunQuillfen("--no-such-option");
    EXPECT_EQ(bad.exitCode, 2);
}
