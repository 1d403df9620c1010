#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Platform {

// The translation facility: a term key to its text in the current language.
//
// Each language is the text resource "Localization/<code>" (code as DeviceInfo gives it, "en",
// "vi"), a JSON object {"LanguageName": "...", "Terms": {"KEY": "text", ...}}; "Localization/
// Languages" lists the codes in the order a language page shows them. The current language is the
// one the player chose (kept in the preference store), else the device's language when a resource
// holds it, else English. A term the current language lacks comes from English; a term no
// language holds is shown as its key and logged once. Main thread only.
class Translation {
public:
    static constexpr const char* kFallbackLanguage = "en";
    static constexpr const char* kLanguagePreference = "app_language";

    // The text of a term in the current language.
    static std::string Get(std::string_view term);
    // Whether the current language or English holds the term.
    static bool Has(std::string_view term);

    static std::string CurrentLanguage();
    // A language's name in that language, as its resource gives it, or the code when it has none.
    static std::string LanguageName(std::string_view code);
    // Codes with a resource, in the listed order.
    static std::vector<std::string> AvailableLanguages();
    // The player's choice, kept across launches; false (and nothing changes) for a language without
    // a resource. An empty code goes back to the device's language.
    static bool SetCurrentLanguage(std::string_view code);

    // Forgets the loaded texts and the terms already logged (after the resources or the device
    // language changed).
    static void Reload();
};

}  // namespace Quillfen::Platform
