/*
 * Feeds script texts to ScriptParser::Parse and checks the steps or the error that come back. A
 * readable script gives one step for each line that holds one, with its kind, arguments, source
 * text and line number. A script with a bad line gives an error naming that line and no steps.
 */
#include <gtest/gtest.h>

#include "app/ScriptParser.h"

using namespace Quillfen::App;
using Kind = ScriptStep::Kind;

namespace {

TEST(ScriptParserTest, ReadsEveryStepAndSkipsCommentsAndBlankLines) {
    const auto result = ScriptParser::Parse(
        "# the first launch\n"
        "\n"
        "wait scene SplashScreen\n"
        "  wait popup UI_Popup_GameConsent 4.5  \r\n"
        "tap OnButtonAccept\n"
        "tap OnButtonPlay#3\n"
        "tap OnButtonListening#last\n"
        "key back\n"
        "drag 10 20 30.5 40 0.25\n"
        "autoplay on\n"
        "screenshot \"shots/home screen.png\"\n"
        "expect text \"+35 \\\"coins\\\"\"\n"
        "sleep 2");
    ASSERT_FALSE(result.error) << result.error->message;
    ASSERT_EQ(result.steps.size(), 11u);
    const auto& s = result.steps;
    EXPECT_EQ(s[0].kind, Kind::WaitScene);
    EXPECT_EQ(s[0].name, "SplashScreen");
    // A wait without a number of seconds gets the default; the next step gives its own 4.5.
    EXPECT_EQ(s[0].seconds, ScriptParser::kDefaultWait);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, Kind::WaitPopup);
    EXPECT_EQ(s[1].seconds, 4.5f);
    // The source is the line without its indent, trailing blanks and carriage return.
    EXPECT_EQ(s[1].source, "wait popup UI_Popup_GameConsent 4.5");
    // A tap without "#" means the first button of that name; counting starts at 1.
    EXPECT_EQ(s[2].index, 1);
    EXPECT_EQ(s[3].name, "OnButtonPlay");
    EXPECT_EQ(s[3].index, 3);
    EXPECT_EQ(s[4].name, "OnButtonListening");
    EXPECT_EQ(s[4].index, ScriptStep::LastIndex);
    EXPECT_EQ(s[5].key, ScriptStep::KeyName::Back);
    EXPECT_EQ(s[6].from, (Quillfen::Platform::Vector2{10, 20}));
    EXPECT_EQ(s[6].to, (Quillfen::Platform::Vector2{30.5f, 40}));
    EXPECT_EQ(s[6].seconds, 0.25f);
    EXPECT_TRUE(s[7].on);
    EXPECT_EQ(s[8].name, "shots/home screen.png");
    // Inside quotes, a backslash before a quote keeps the quote as part of the text.
    EXPECT_EQ(s[9].name, "+35 \"coins\"");
    EXPECT_EQ(s[10].kind, Kind::Sleep);
    EXPECT_EQ(s[10].line, 13);
}

TEST(ScriptParserTest, ALineItCannotReadIsNamedAndNoStepIsKept) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    for (const Case c : {Case{"wait scene A\njump 3\n", 2, "unknown step \"jump\""},
                         Case{"wait scene\n", 1, "wait scene NAME"},
                         Case{"wait popup P -1\n", 1, "above 0"},
                         Case{"wait scene S nan\n", 1, "above 0"},
                         Case{"tap OnButtonPlay#0\n", 1, "1 or more"},
                         Case{"tap #2\n", 1, "name is missing"},
                         Case{"key jump\n", 1, "unknown key"},
                         Case{"drag 1 2 3\n", 1, "drag X1 Y1 X2 Y2 SECONDS"},
                         Case{"drag 1 2 3 x 1\n", 1, "\"x\" is not a number"},
                         Case{"autoplay maybe\n", 1, "autoplay on"},
                         Case{"# fine\n\nexpect text \"open\n", 3, "quote is not closed"},
                         Case{"expect \"x\"\n", 1, "expect text"},
                         Case{"sleep\n", 1, "sleep SECONDS"},
                         Case{"screenshot a b\n", 1, "screenshot FILE"},
                         Case{"click OnButtonPlay\n", 1, "click banner"}}) {
        const auto result = ScriptParser::Parse(c.text);
        ASSERT_TRUE(result.error) << c.text;
        EXPECT_EQ(result.error->line, c.line) << c.text;
        EXPECT_NE(result.error->message.find("line " + std::to_string(c.line) + ":"), std::string::npos);
        EXPECT_NE(result.error->message.find(c.says), std::string::npos) << result.error->message;
        EXPECT_TRUE(result.steps.empty());
    }
}

TEST(ScriptParserTest, AnEmptyScriptHasNoSteps) {
    for (const char* text : {"", "\n\n", "# nothing\n   \n"}) {
        const auto result = ScriptParser::Parse(text);
        EXPECT_FALSE(result.error);
        EXPECT_TRUE(result.steps.empty());
    }
}

}  // namespace
