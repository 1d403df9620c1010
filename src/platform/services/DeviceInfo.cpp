/*
 * Works out the device's language from a locale text and keeps two settings, a language override
 * and a network country, behind one mutex. CurrentLocale picks the text, ParseLanguageCode cuts
 * the code from it, and LanguageNameOfLocale turns that into a table name, with Chinese handled
 * apart. Nothing is cached, so a changed override shows at the next call.
 */
#include "platform/services/DeviceInfo.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace Quillfen::Platform {
namespace {

std::mutex g_mutex;
std::string g_languageOverride;
std::string g_networkCountry;

// Plain ASCII comparisons keep the result independent of the process's C locale, unlike isalpha
// and tolower.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// Names as the game's language tables spell them.
constexpr std::pair<std::string_view, std::string_view> kLanguageNames[] = {
    {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},         {"be", "Belarusian"},
    {"bg", "Bulgarian"},      {"ca", "Catalan"},        {"zh", "Chinese"},        {"cs", "Czech"},
    {"da", "Danish"},         {"nl", "Dutch"},          {"en", "English"},        {"et", "Estonian"},
    {"fo", "Faroese"},        {"fi", "Finnish"},        {"fr", "French"},         {"de", "German"},
    {"el", "Greek"},          {"he", "Hebrew"},         {"iw", "Hebrew"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},      {"id", "Indonesian"},     {"in", "Indonesian"},     {"it", "Italian"},
    {"ja", "Japanese"},       {"ko", "Korean"},         {"lv", "Latvian"},        {"lt", "Lithuanian"},
    {"nb", "Norwegian"},      {"nn", "Norwegian"},      {"no", "Norwegian"},      {"pl", "Polish"},
    {"pt", "Portuguese"},     {"ro", "Romanian"},       {"ru", "Russian"},        {"sh", "Serbo-Croatian"},
    {"hr", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},      {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},
    {"tr", "Turkish"},        {"uk", "Ukrainian"},      {"vi", "Vietnamese"},
};

// The table holds only two-letter codes, so an empty or three-letter code gives "Unknown". Older
// and newer codes for one language, such as "iw" and "he", share a name.
std::string_view NameOfCode(std::string_view code) {
    for (const auto& [c, name] : kLanguageNames)
        if (c == code) return name;
    return "Unknown";
}

// Chinese has two written forms; the territory or script subtag tells which one.
std::string_view ChineseName(std::string_view locale) {
    // Skipping two characters is right because the caller comes here only when the parsed code is
    // exactly "zh".
    std::string rest = LowerText(locale.substr(2));
    // Drops the encoding and modifier so that their letters cannot pass for a territory, as the
    // "hk" in "big5hkscs" would. "zh_TW.UTF-8" leaves "_tw", which names the traditional form.
    auto cut = rest.find_first_of(".@");
    if (cut != std::string::npos) rest.resize(cut);
    for (std::string_view tag : {"hant", "tw", "hk", "mo"})
        if (rest.find(tag) != std::string::npos) return "Chinese Traditional";
    for (std::string_view tag : {"hans", "cn", "sg"})
        if (rest.find(tag) != std::string::npos) return "Chinese Simplified";
    return "Chinese";
}

}  // namespace

std::string DeviceInfo::ParseLanguageCode(std::string_view locale) {
    std::size_t n = 0;
    while (n < locale.size() && IsAsciiLetter(locale[n])) ++n;
    // Counts the leading letters: "C" has one and "POSIX" five, so both yield no code, while
    // "vi_VN" has two and passes.
    if (n < 2 || n > 3) return "";
    // The code must end the text or be followed by a locale separator; "en1" is refused.
    if (n < locale.size() && locale[n] != '_' && locale[n] != '-' && locale[n] != '.' && locale[n] != '@')
        return "";
    return LowerText(locale.substr(0, n));
}

std::string DeviceInfo::LanguageNameOfLocale(std::string_view locale) {
    std::string code = ParseLanguageCode(locale);
    if (code == "zh") return std::string(ChineseName(locale));
    return std::string(NameOfCode(code));
}

std::string DeviceInfo::CurrentLocale() {
    {
        // The lock covers only the override and is released before the environment is read.
        // LanguageCode and LanguageName call this without holding g_mutex, which is not recursive
        // and would otherwise block them.
        std::lock_guard lock(g_mutex);
        if (!g_languageOverride.empty()) return g_languageOverride;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

std::string DeviceInfo::LanguageCode() {
    return ParseLanguageCode(CurrentLocale());
}

std::string DeviceInfo::LanguageName() {
    return LanguageNameOfLocale(CurrentLocale());
}

void DeviceInfo::SetLanguageOverride(std::string_view locale) {
    std::lock_guard lock(g_mutex);
    // Stored unchecked: a text without a readable code still replaces the locale, giving an empty
    // code and the name "Unknown".
    g_languageOverride = std::string(locale);
}

std::string DeviceInfo::NetworkCountry() {
    std::lock_guard lock(g_mutex);
    return g_networkCountry;
}

bool DeviceInfo::SetNetworkCountry(std::string_view country) {
    // Checked before the lock is taken, so a refused value leaves the stored one alone. Empty
    // skips the checks and clears the setting.
    if (!country.empty()) {
        if (country.size() < 2 || country.size() > 3) return false;
        for (char c : country)
            if (!IsAsciiLetter(c)) return false;
    }
    std::lock_guard lock(g_mutex);
    g_networkCountry = std::string(country);
    return true;
}

}  // namespace Quillfen::Platform
