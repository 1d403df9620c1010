/*
 * Feeds chart text to the parser and checks both sides of its contract. A refused chart yields
 * false with a reason and leaves the output model as it was; an accepted one fills the model, with
 * defaults for members it cannot use.
 */
#include <gtest/gtest.h>

#include "chart/ChartParser.h"
#include "support/ChartFixtures.h"

using namespace Quillfen::Corvala;

TEST(ChartParserTest, RefusesChartsNoLevelCanPlayWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"  \n ", "empty"},
        {"{\"eventList\": [\n  {\"StartTime\": 1,}\n]}", "line 2, column 19"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "no notes"},
        {"{\"eventList\": []}", "no notes"},
        {"{\"eventList\": {}}", "no notes"},
        {"{\"eventList\": [3]}", "note 0 is not a JSON object"},
        {"{\"eventList\": [{\"StartTime\": \"soon\"}]}", "StartTime is not a number"},
        {"{\"eventList\": [{\"StartTime\": 1e999}]}", "StartTime is not a finite number"},
        {"{\"eventList\": [{\"StartTime\": 1, \"EndTime\": -1e400}]}", "EndTime is not a finite number"},
        {"{\"eventList\": [{\"StartTime\": 2}, {\"StartTime\": 1}]}", "note 1: StartTime"},
    };
    for (const auto& c : cases) {
        TypeOfData::SongDataModel song;
        // A marker value: if the parser wrote into the model before it had finished checking, this
        // name would be lost.
        song.SongName = "untouched";
        std::string error;
        EXPECT_FALSE(ChartParser::Parse(c.text, song, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(song.SongName, "untouched");
    }
}

// Wrong types are treated differently by member: a StartTime given as text refuses the chart,
// while NumOfProp given as text falls back to its default. Unknown keys such as Extra are skipped.
TEST(ChartParserTest, ReadsFieldsByExactNameWithDefaults) {
    const char* text = R"({"SongName":"Tide","DurationNote":0.12,"Extra":1,"eventList":[
        {"NoteID":4,"StartTime":0.5,"EndTime":1.5,"NoteType":2,"StartAndEndRange":1,"NumOfProp":2,"NoteTypeIndex":1,"IsHandEdited":true},
        {"NoteID":1,"StartTime":0.5,"starttime":9,"NumOfProp":"two"}]})";
    TypeOfData::SongDataModel song;
    std::string error;
    ASSERT_TRUE(ChartParser::Parse(text, song, error)) << error;
    EXPECT_EQ(song.SongName, "Tide");
    EXPECT_FLOAT_EQ(song.DurationNote, 0.12f);
    ASSERT_EQ(song.eventList.size(), 2u);
    const auto& held = song.eventList[0];
    EXPECT_EQ(held.NoteID, 4);
    EXPECT_FLOAT_EQ(held.EndTime, 1.5f);
    EXPECT_EQ(held.NoteType, 2);
    EXPECT_EQ(held.StartAndEndRange, 1);
    EXPECT_EQ(held.NumOfProp, 2);
    EXPECT_EQ(held.NoteTypeIndex, 1);
    EXPECT_TRUE(held.IsHandEdited);
    const auto& plain = song.eventList[1];
    EXPECT_FLOAT_EQ(plain.StartTime, 0.5f);  // equal times are in order; other casings are other keys
    EXPECT_EQ(plain.NumOfProp, -1);          // a mistyped member keeps the default
    EXPECT_FALSE(plain.IsHandEdited);
}
