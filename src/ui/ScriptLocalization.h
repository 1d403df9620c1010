#pragma once

#include <string>

namespace Quillfen {

// The translation terms the menus look up by name, each in the current language.
class ScriptLocalization {
public:
    static std::string ON();
    static std::string OFF();
    static std::string FAILED();
    static std::string NO_ADS_AVAILABLE();
    static std::string LOADING();
    // Popup buttons and the data-consent popup.
    static std::string OK();
    static std::string CLOSE();
    static std::string CONSENT_TITLE();
    static std::string CONSENT_TEXT();
    static std::string CONSENT_ACCEPT();
    static std::string CONSENT_DECLINE();

    static std::string Get(const std::string& term);
    // A translated text with its place holder ("{0}") replaced by a value.
    static std::string Fill(std::string text, const std::string& key, const std::string& value);
};

}  // namespace Quillfen
