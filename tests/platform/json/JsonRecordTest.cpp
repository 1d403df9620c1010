/*
 * Checks reading and writing of records through JsonRecord, and the JsonDocument parser on its
 * own. A record lists its fields in one static Fields template, which the record tests rely on in
 * both directions: FromText fills a struct from text, and ToText turns it back into text. The
 * document tests parse directly and look at error positions, values and nesting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/json/JsonRecord.h"

using namespace Quillfen::Platform;

namespace {

enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 2 };

struct Inner {
    int Value = 7;
    // Self is deduced, so the same list can serve a const record and a mutable one. The text given
    // to v is the exact JSON key.
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Value", self.Value);
    }
};

struct Sample {
    // Defaults here differ from what a zeroed field would hold, so a test can tell an untouched
    // field from one that was read as 0.
    std::int32_t Count = -1;
    float Ratio = 0.5f;
    bool Flag = false;
    std::string Name = "none";
    Colour Tint = Colour::Green;
    std::vector<int> Numbers;
    std::vector<Inner> Items;
    Inner Single;
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Count", self.Count);
        v("Ratio", self.Ratio);
        v("Flag", self.Flag);
        v("Name", self.Name);
        v("Tint", self.Tint);
        v("Numbers", self.Numbers);
        v("Items", self.Items);
        v("Single", self.Single);
    }
};

}  // namespace

TEST(JsonRecordTest, ReadsExactNamesAndKeepsDefaultsForMissingUnknownAndMistyped) {
    Sample s;
    // A mistyped element is dropped and the rest move up, so [1,"x",3] becomes {1, 3}. An empty
    // object still makes an item, which keeps its default Value of 7.
    ASSERT_TRUE(JsonRecord::FromText(
        R"({"Count":3,"ratio":9,"Flag":"yes","Name":"Quill","Tint":2,"Numbers":[1,"x",3],"Items":[{"Value":1},{}],"Extra":{}})",
        s));
    EXPECT_EQ(s.Count, 3);
    EXPECT_FLOAT_EQ(s.Ratio, 0.5f);  // "ratio" is another name
    EXPECT_FALSE(s.Flag);            // a text is not a bool
    EXPECT_EQ(s.Name, "Quill");
    EXPECT_EQ(s.Tint, Colour::Blue);
    EXPECT_EQ(s.Numbers, (std::vector<int>{1, 3}));
    ASSERT_EQ(s.Items.size(), 2u);
    EXPECT_EQ(s.Items[1].Value, 7);
    EXPECT_EQ(s.Single.Value, 7);
}

TEST(JsonRecordTest, IntegerFieldsRefuseFractionsAndOverflow) {
    struct Case {
        const char* json;
        int expected;
    };
    // 2.0 is accepted because its value is whole. 1e10 exceeds the int32 maximum of 2147483647. A
    // refused value leaves -1 in place, yet FromText still returns true.
    const Case cases[] = {{R"({"Count":2.0})", 2},  {R"({"Count":2.5})", -1},        {R"({"Count":1e10})", -1},
                          {R"({"Count":-7})", -7},  {R"({"Count":null})", -1},       {R"({"Count":true})", -1},
                          {R"({"Count":1e400})", -1}};
    for (const auto& c : cases) {
        Sample s;
        ASSERT_TRUE(JsonRecord::FromText(c.json, s)) << c.json;
        EXPECT_EQ(s.Count, c.expected) << c.json;
    }
}

TEST(JsonRecordTest, WritesInDeclarationOrderAndReadsBack) {
    Sample s;
    s.Count = 4;
    // Widened to double, 0.7f is about 0.699999988, so the expected 0.7 requires formatting at
    // float precision.
    s.Ratio = 0.7f;
    s.Name = "a\"b\n";
    s.Numbers = {5};
    s.Items = {Inner{2}};
    std::string text = JsonRecord::ToText(s);
    EXPECT_EQ(text,
              R"({"Count":4,"Ratio":0.7,"Flag":false,"Name":"a\"b\n","Tint":1,"Numbers":[5],"Items":[{"Value":2}],"Single":{"Value":7}})");
    Sample back;
    ASSERT_TRUE(JsonRecord::FromText(text, back));
    EXPECT_EQ(JsonRecord::ToText(back), text);
}

TEST(JsonDocumentTest, ErrorsNameLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
    };
    // Lines and columns count from 1. Input that ends too early is reported just past its end:
    // "[1, 2" has five characters, so the column is 6.
    const Case cases[] = {
        {"", 1, 1},
        {"{\"a\":1,\n \"b\": }", 2, 7},
        {"[1, 2", 1, 6},
        {"{\"a\" 1}", 1, 6},
        {"\"\\q\"", 1, 3},
        {"{} x", 1, 4},
        {"01", 1, 2},
    };
    for (const auto& c : cases) {
        auto doc = JsonDocument::Parse(c.text);
        EXPECT_FALSE(doc.Ok()) << c.text;
        EXPECT_EQ(doc.Error().line, c.line) << c.text << " " << doc.Error().Describe();
        EXPECT_EQ(doc.Error().column, c.column) << c.text << " " << doc.Error().Describe();
    }
}

TEST(JsonDocumentTest, ParsesValuesEscapesAndNesting) {
    auto doc = JsonDocument::Parse(R"( {"s":"\u00e9\ud83d\ude00\t","n":-1.5e2,"a":[true,false,null,[]],"o":{"k":{}}} )");
    ASSERT_TRUE(doc.Ok()) << doc.Error().Describe();
    auto root = doc.Root();
    EXPECT_EQ(root.Find("s").AsString(), "\xC3\xA9\xF0\x9F\x98\x80\t");
    EXPECT_DOUBLE_EQ(root.Find("n").AsDouble(), -150.0);
    EXPECT_EQ(root.Find("a").Size(), 4u);
    EXPECT_TRUE(root.Find("a").At(0).AsBool());
    EXPECT_TRUE(root.Find("a").At(2).IsNull());
    EXPECT_TRUE(root.Find("a").At(3).IsArray());
    EXPECT_FALSE(root.Find("a").At(4).IsValid());
    EXPECT_TRUE(root.Find("o").Find("k").IsObject());
    EXPECT_FALSE(root.Find("missing").IsValid());
    auto huge = JsonDocument::Parse("[1e999]");
    ASSERT_TRUE(huge.Ok());
    EXPECT_TRUE(std::isinf(huge.Root().At(0).AsDouble()));
}

TEST(JsonDocumentTest, DeepNestingIsRefusedNotACrash) {
    // A parser that recursed once per bracket could exhaust the stack on this text; Parse has to
    // come back with an error instead.
    std::string deep(100000, '[');
    auto doc = JsonDocument::Parse(deep);
    EXPECT_FALSE(doc.Ok());
}
