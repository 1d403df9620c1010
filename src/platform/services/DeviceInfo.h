#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The device's language and mobile network country.
//
// Language comes from the locale environment (LC_ALL, then LC_MESSAGES, then LANG; the first
// non-empty one), as a lower-case ISO 639 code ("vi" for "vi_VN.UTF-8") and as the English
// language name the game's tables use ("Vietnamese"; "Unknown" when undetermined).
//
// A desktop has no SIM, so the network country is a setting (the command line's --country),
// empty by default.
class DeviceInfo {
public:
    static std::string LanguageCode();
    static std::string LanguageName();
    // Replaces the locale's language (a tester's switch); an empty value restores the locale.
    static void SetLanguageOverride(std::string_view locale);

    static std::string NetworkCountry();
    // Accepts two or three ASCII letters, kept as given, or empty to clear; anything else is
    // refused (returns false) and the previous value stays.
    static bool SetNetworkCountry(std::string_view country);

    // "vi_VN.UTF-8" -> "vi", "pt-BR" -> "pt", "C" / "POSIX" / "" -> "".
    static std::string ParseLanguageCode(std::string_view locale);
    // "vi" -> "Vietnamese"; the region picks the Chinese script ("zh_TW" -> "Chinese Traditional").
    static std::string LanguageNameOfLocale(std::string_view locale);
    // The locale text the process runs under, per the precedence above.
    static std::string CurrentLocale();
};

}  // namespace Quillfen::Platform
