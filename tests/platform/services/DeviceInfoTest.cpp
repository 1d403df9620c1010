/*
 * Pins down how a locale text becomes a language code and an English language name, which
 * environment variable supplies that text, and which SIM country values are accepted. The parsing
 * cases hand the text in directly. The other tests go through process-wide state (environment,
 * language override, stored country), so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/services/DeviceInfo.h"

using namespace Quillfen::Platform;

TEST(DeviceInfoTest, LanguageFromLocaleText) {
    struct Case {
        const char* locale;
        const char* code;
        const char* name;
    };
    // The code is the leading letters in lower case: EL_GR.utf8 gives el. For Chinese the region
    // or script also decides the name, so bare zh stays plain Chinese. A well-formed code without
    // a known name (fil) is kept, while english or en1_US yields no code.
    const Case cases[] = {
        {"vi_VN.UTF-8", "vi", "Vietnamese"},
        {"en_US", "en", "English"},
        {"de", "de", "German"},
        {"pt-BR", "pt", "Portuguese"},
        {"EL_GR.utf8", "el", "Greek"},
        {"sr_RS@latin", "sr", "Serbo-Croatian"},
        {"nb_NO.UTF-8", "nb", "Norwegian"},
        {"zh_CN.UTF-8", "zh", "Chinese Simplified"},
        {"zh_TW.Big5", "zh", "Chinese Traditional"},
        {"zh-Hant-HK", "zh", "Chinese Traditional"},
        {"zh", "zh", "Chinese"},
        {"fil_PH", "fil", "Unknown"},
        {"C", "", "Unknown"},
        {"C.UTF-8", "", "Unknown"},
        {"POSIX", "", "Unknown"},
        {"", "", "Unknown"},
        {"en1_US", "", "Unknown"},
        {"english", "", "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceInfo::ParseLanguageCode(c.locale), c.code) << c.locale;
        EXPECT_EQ(DeviceInfo::LanguageNameOfLocale(c.locale), c.name) << c.locale;
    }
}

TEST(DeviceInfoTest, LocaleVariablesInPrecedenceOrder) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_MESSAGES", "", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(DeviceInfo::LanguageCode(), "fr") << "empty LC_MESSAGES is skipped";
    setenv("LC_MESSAGES", "ja_JP", 1);
    EXPECT_EQ(DeviceInfo::LanguageName(), "Japanese");
    // LC_ALL has to beat the ja_JP that LC_MESSAGES still holds.
    setenv("LC_ALL", "ko_KR", 1);
    EXPECT_EQ(DeviceInfo::LanguageCode(), "ko");
    DeviceInfo::SetLanguageOverride("el_GR");
    EXPECT_EQ(DeviceInfo::LanguageName(), "Greek");
    // An empty override removes it, so ko_KR from the environment counts again.
    DeviceInfo::SetLanguageOverride("");
    EXPECT_EQ(DeviceInfo::LanguageCode(), "ko");
}

TEST(DeviceInfoTest, NetworkCountryIsASettingOfLettersOnly) {
    EXPECT_EQ(DeviceInfo::NetworkCountry(), "") << "no SIM by default";
    EXPECT_TRUE(DeviceInfo::SetNetworkCountry("vn"));
    EXPECT_EQ(DeviceInfo::NetworkCountry(), "vn");
    for (const char* bad : {"v", "../x", "VN/", "vn_", "abcd", "1a"}) {
        EXPECT_FALSE(DeviceInfo::SetNetworkCountry(bad)) << bad;
        EXPECT_EQ(DeviceInfo::NetworkCountry(), "vn") << bad;
    }
    EXPECT_TRUE(DeviceInfo::SetNetworkCountry(""));
    EXPECT_EQ(DeviceInfo::NetworkCountry(), "");
}
