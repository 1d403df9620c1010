/*
 * Checks how a text is chosen: the player's stored language comes first, then the device's, then
 * English, and a term missing from the language is looked up in English before its bare key is
 * shown. The fixture plays the device through the language override and calls Reload after
 * changing the device or the resource root, so that lookups start from the new state. Most tests
 * use the packaged resources; one writes a small set of its own into the data folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Translation.h"

using namespace Quillfen::Platform;

namespace {

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](Log::Level, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        // The sink captures this, so it must go before the fixture is destroyed; a later log call
        // would otherwise write into a dead vector.
        Log::SetSink({});
        DeviceInfo::SetLanguageOverride("");
        Resources::SetRoot({});
        // Comes last so that it already sees the cleared override and the default resource root.
        Translation::Reload();
    }
    void Device(const char* locale) {
        DeviceInfo::SetLanguageOverride(locale);
        Translation::Reload();
    }
    // Resources of our own: English with two terms, German with one.
    void SmallResources() {
        // Needs QUILLFEN_DATA_DIR to be set, because the path is built straight from what getenv
        // returns.
        const auto root = std::filesystem::path(std::getenv("QUILLFEN_DATA_DIR")) / "res";
        std::filesystem::create_directories(root / "Localization");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before Reload reads them.
        std::ofstream(root / "Localization/en.json") << R"({"Terms": {"ON": "ON", "OFF": "OFF"}})";
        std::ofstream(root / "Localization/de.json") << R"({"LanguageName": "Deutsch", "Terms": {"ON": "AN", "X": 1}})";
        std::ofstream(root / "Localization/Languages.json") << R"({"Languages": ["en", "de", "../en", "zz"]})";
        Resources::SetRoot(root);
        Translation::Reload();
    }
    std::vector<std::string> log;
};

TEST_F(TranslationTest, TheDeviceLanguagePicksTheTexts) {
    struct Case {
        const char* locale;
        const char* language;
        const char* on;
    };
    // German ends at en here, as does the C locale, which names no language. With the small
    // resources, which do hold German texts, the same device gives de.
    for (const Case c : {Case{"vi_VN.UTF-8", "vi", "BẬT"}, Case{"fr_FR.UTF-8", "fr", "OUI"},
                         Case{"en_GB.UTF-8", "en", "ON"}, Case{"de_DE.UTF-8", "en", "ON"}, Case{"C", "en", "ON"}}) {
        Device(c.locale);
        EXPECT_EQ(Translation::CurrentLanguage(), c.language) << c.locale;
        EXPECT_EQ(Translation::Get("ON"), c.on) << c.locale;
    }
}

TEST_F(TranslationTest, AMissingTermShowsItsKeyAndIsLoggedOnce) {
    Device("vi_VN.UTF-8");
    EXPECT_EQ(Translation::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    EXPECT_EQ(Translation::Get("NO_SUCH_TERM"), "NO_SUCH_TERM");
    EXPECT_FALSE(Translation::Has("NO_SUCH_TERM"));
    // Two Get calls and one Has leave a single entry: the second miss is not logged again, and Has
    // adds none.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("NO_SUCH_TERM"), std::string::npos);
}

TEST_F(TranslationTest, ATermTheLanguageLacksComesFromEnglish) {
    SmallResources();
    Device("de_DE.UTF-8");
    EXPECT_EQ(Translation::CurrentLanguage(), "de");
    EXPECT_EQ(Translation::Get("ON"), "AN");
    EXPECT_EQ(Translation::Get("OFF"), "OFF");
    EXPECT_EQ(Translation::Get("X"), "X");  // not a text: no term
    EXPECT_EQ(Translation::LanguageName("de"), "Deutsch");
    // The small en.json has no LanguageName, so the code stands in for it.
    EXPECT_EQ(Translation::LanguageName("en"), "en");
    // Listed codes that are not plain or have no texts are left out.
    EXPECT_EQ(Translation::AvailableLanguages(), (std::vector<std::string>{"en", "de"}));
}

TEST_F(TranslationTest, ThePlayersChoiceWinsOverTheDeviceAndPersists) {
    Device("fr_FR.UTF-8");
    EXPECT_TRUE(Translation::SetCurrentLanguage("vi"));
    // Plays a restart: vi has to come back from what was stored, although the device still says
    // fr.
    Translation::Reload();
    EXPECT_EQ(Translation::CurrentLanguage(), "vi");
    EXPECT_FALSE(Translation::SetCurrentLanguage("xx"));
    EXPECT_FALSE(Translation::SetCurrentLanguage("../vi"));
    EXPECT_EQ(Translation::CurrentLanguage(), "vi");
    EXPECT_TRUE(Translation::SetCurrentLanguage(""));  // back to the device's
    EXPECT_EQ(Translation::CurrentLanguage(), "fr");
}

TEST_F(TranslationTest, EveryPackagedLanguageHoldsEveryEnglishTerm) {
    const auto english = Resources::LoadText("Localization/en");
    ASSERT_TRUE(english.has_value());
    const JsonDocument doc = JsonDocument::Parse(*english);
    const JsonView terms = doc.Root().Find("Terms");
    ASSERT_TRUE(terms.IsObject());
    for (const char* term : {"ON", "OFF", "FAILED", "NO_ADS_AVAILABLE", "LOADING"})
        EXPECT_TRUE(terms.Find(term).IsString()) << term;
    const std::vector<std::string> languages = Translation::AvailableLanguages();
    EXPECT_GE(languages.size(), 2u);
    for (const std::string& code : languages) {
        const auto text = Resources::LoadText("Localization/" + code);
        const JsonDocument other = JsonDocument::Parse(text.value_or(""));
        ASSERT_TRUE(other.Ok()) << code;
        // Goes by the English keys, so extra terms in another language pass, while a term that is
        // present but not a text fails.
        for (std::size_t i = 0; i < terms.Size(); ++i)
            EXPECT_TRUE(other.Root().Find("Terms").Find(terms.KeyAt(i)).IsString()) << code << " " << terms.KeyAt(i);
    }
}

}  // namespace
