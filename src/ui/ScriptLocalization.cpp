/*
 * Fetches menu texts by their term. The named getters pass their own term to Get, which asks the
 * translation service on each call and stores nothing here, so a string already handed out does
 * not follow a later language change.
 */
#include "ui/ScriptLocalization.h"

#include "platform/services/Translation.h"

namespace Quillfen {

std::string ScriptLocalization::Get(const std::string& term) {
    return Platform::Translation::Get(term);
}

std::string ScriptLocalization::ON() { return Get("ON"); }
std::string ScriptLocalization::OFF() { return Get("OFF"); }
std::string ScriptLocalization::FAILED() { return Get("FAILED"); }
std::string ScriptLocalization::NO_ADS_AVAILABLE() { return Get("NO_ADS_AVAILABLE"); }
std::string ScriptLocalization::LOADING() { return Get("LOADING"); }
std::string ScriptLocalization::OK() { return Get("OK"); }
std::string ScriptLocalization::CLOSE() { return Get("CLOSE"); }
std::string ScriptLocalization::CONSENT_TITLE() { return Get("CONSENT_TITLE"); }
std::string ScriptLocalization::CONSENT_TEXT() { return Get("CONSENT_TEXT"); }
std::string ScriptLocalization::CONSENT_ACCEPT() { return Get("CONSENT_ACCEPT"); }
std::string ScriptLocalization::CONSENT_DECLINE() { return Get("CONSENT_DECLINE"); }

std::string ScriptLocalization::Fill(std::string text, const std::string& key, const std::string& value) {
    // Only the first match is replaced: "{0} of {0}" filled with 5 becomes "5 of {0}". A text
    // without the key comes back unchanged.
    if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

}  // namespace Quillfen
