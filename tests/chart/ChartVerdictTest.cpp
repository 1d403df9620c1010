#include <gtest/gtest.h>

#include "chart/ChartParser.h"
#include "chart/ChartVerdict.h"
#include "support/ChartFixtures.h"

using namespace Quillfen::Corvala;
using QuillfenTest::ChartText;
using QuillfenTest::Note;

TEST(ChartVerdictTest, RefusesWhatALevelCannotPlayAsWritten) {
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {ChartText({Note(1, 1)}, 0), "DurationNote 0 must be above 0"},
        {ChartText({Note(1, 1)}, -0.1f), "DurationNote -0.1 must be above 0"},
        {ChartText({Note(1, 1)}, 1e6f), "at most 10"},
        {ChartText({Note(1, -0.5f), Note(1, 1)}), "note 0: StartTime -0.5 is before the start of the song"},
        {ChartText({Note(4, 2, 1.5f), Note(1, 3)}), "note 0: a held note (NoteID 4) ends at 1.5 s, before it starts at 2 s"},
        {ChartText({Note(1, 1), Note(1, 2, 3e38f)}), "note 1: EndTime 3e+38 s is past the longest song"},
        {ChartText({Note(1, 1), Note(1, 4000)}), "note 1: StartTime 4000 s is past the longest song"},
        {R"({"DurationNote":0.1,"eventList":[{"NoteID":"4","StartTime":1}]})", "note 0: NoteID is not a whole number"},
        {R"({"DurationNote":0.1,"eventList":[{"NoteID":1.5,"StartTime":1}]})", "note 0: NoteID is not a whole number"},
    };
    for (const auto& c : cases) {
        ChartVerdict::Result r;
        std::string error;
        EXPECT_FALSE(ChartVerdict::Judge(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ChartVerdictTest, EndTimesThatNoRuleReadsAreNotJudged) {
    // A tap's EndTime means nothing unless it is the last note.
    ChartVerdict::Result r;
    std::string error;
    EXPECT_TRUE(ChartVerdict::Judge(ChartText({Note(1, 1, -5), Note(1, 2, 1e30f), Note(1, 3)}), r, error)) << error;
    EXPECT_TRUE(r.warnings.empty());
}

TEST(ChartVerdictTest, NotesTooCloseToTellApartArePlayedAsOneBox) {
    // At DurationNote 0.1 the road moves 21 units a second: 1.5 units (the box and the gun's
    // depth) are 71 ms.
    EXPECT_NEAR(ChartVerdict::FoldGapSeconds(0.1f), 1.5f / 21, 1e-6);
    ChartVerdict::Result r;
    std::string error;
    auto notes = std::vector{Note(1, 1.0f), Note(1, 1.001f), Note(4, 1.05f, 2.0f), Note(5, 1.06f), Note(5, 1.07f),
                             Note(1, 1.08f), Note(1, 3.0f), Note(1, 3.05f, 9.0f)};
    ASSERT_TRUE(ChartVerdict::Judge(ChartText(notes), r, error)) << error;
    const auto& kept = r.song.eventList;
    ASSERT_EQ(kept.size(), 4u);
    // The chord with a held note in it is held to the held note's end; gates fold among gates only.
    EXPECT_EQ(kept[0].NoteID, 4);
    EXPECT_FLOAT_EQ(kept[0].StartTime, 1.0f);
    EXPECT_FLOAT_EQ(kept[0].EndTime, 2.0f);
    EXPECT_EQ(kept[1].NoteID, 5);
    EXPECT_FLOAT_EQ(kept[1].StartTime, 1.06f);
    // 1.08 is 80 ms after the kept 1.0: its own box.
    EXPECT_FLOAT_EQ(kept[2].StartTime, 1.08f);
    // A folded last note hands its end of level to the note it joins.
    EXPECT_FLOAT_EQ(kept[3].StartTime, 3.0f);
    EXPECT_FLOAT_EQ(kept[3].EndTime, 9.0f);
    EXPECT_EQ(r.foldedNotes, 4u);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("4 notes closer than 71 ms to the note before them (first: note 1)"),
              std::string::npos)
        << r.warnings[0];
}

TEST(ChartVerdictTest, WarnsOfUnknownKindsAndOfAnEndPastTheMusic) {
    ChartVerdict::Options options;
    options.musicSeconds = 10;
    ChartVerdict::Result r;
    std::string error;
    ASSERT_TRUE(ChartVerdict::Judge(ChartText({Note(12, 1), Note(-1, 2), Note(1, 3, 14.5f)}), options, r, error));
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0], "2 notes have a NoteID outside 0 to 8 (first: note 0); they are played as ordinary boxes");
    EXPECT_EQ(r.warnings[1], "note 2 ends at 14.5 s, 4.5 s past the end of the music (10 s)");
    // Within a second of the music's end is no overrun worth telling.
    options.musicSeconds = 14;
    ASSERT_TRUE(ChartVerdict::Judge(ChartText({Note(1, 1), Note(1, 3, 14.5f)}), options, r, error));
    EXPECT_TRUE(r.warnings.empty());
}

TEST(ChartParserTest, AByteOrderMarkIsSkippedAndErrorsNeverCarryRawBytes) {
    TypeOfData::SongDataModel song;
    std::string error;
    EXPECT_TRUE(ChartParser::Parse("\xEF\xBB\xBF" + ChartText({Note(1, 1)}), song, error)) << error;
    EXPECT_FALSE(ChartParser::Parse("\xFF{}", song, error));
    EXPECT_NE(error.find("'\\xff'"), std::string::npos) << error;
    for (const unsigned char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << error;
    EXPECT_EQ(ChartParser::Printable("caf\xC3\xA9\n"), "caf\\xc3\\xa9\\x0a");
}
