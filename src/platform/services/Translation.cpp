/*
 * Turns term keys into text from two tables held in one process-wide state: the language in use
 * and English behind it. The first lookup reads both from the resources; later ones only search
 * the maps. Changing the language stores the choice and drops the tables, so the next lookup
 * settles the language afresh. Nothing here takes a lock, so the calls must stay on one thread.
 */
#include "platform/services/Translation.h"

#include <map>
#include <optional>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen::Platform {
namespace {

struct Language {
    std::string code;
    std::string name;
    std::map<std::string, std::string, std::less<>> terms;
};

struct State {
    bool loaded = false;
    std::string current;
    std::optional<Language> language;  // the current one
    std::optional<Language> fallback;  // English
    // Terms already warned about, so a missing text drawn every frame gives one log line until
    // Reload.
    std::set<std::string, std::less<>> logged;
};

// Created on first use and never freed, so a lookup made while static objects are destroyed at
// exit still finds it.
State& S() {
    static auto* state = new State;
    return *state;
}

// The code becomes part of a resource path, so a slash, dot or capital refuses it: "vi" passes,
// "../en" does not.
bool PlainCode(std::string_view code) {
    if (code.empty() || code.size() > 8) return false;
    for (char c : code) {
        if (!((c >= 'a' && c <= 'z') || c == '_' || c == '-')) return false;
    }
    return true;
}

std::string ResourcePath(std::string_view code) {
    return "Localization/" + std::string(code);
}

// A malformed code or a missing resource gives nothing silently; a resource that is not a JSON
// object is logged as well. One without a "Terms" object still counts as a language, with an empty
// table.
std::optional<Language> Read(std::string_view code) {
    if (!PlainCode(code)) return std::nullopt;
    auto text = Resources::LoadText(ResourcePath(code));
    if (!text) return std::nullopt;
    const JsonDocument doc = JsonDocument::Parse(*text);
    if (!doc.Ok() || !doc.Root().IsObject()) {
        Log::Warning("translation: " + ResourcePath(code) + " is not a JSON object (" +
                     doc.Error().Describe() + ")");
        return std::nullopt;
    }
    Language language;
    language.code = std::string(code);
    if (JsonView name = doc.Root().Find("LanguageName"); name.IsString()) language.name = name.AsString();
    const JsonView terms = doc.Root().Find("Terms");
    for (std::size_t i = 0; terms.IsObject() && i < terms.Size(); ++i) {
        // An entry that is not a string is skipped, so that term falls through to English as if it
        // were missing.
        if (terms.At(i).IsString()) language.terms[std::string(terms.KeyAt(i))] = terms.At(i).AsString();
    }
    return language;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    // Set before reading, so a missing resource is not tried again at each lookup; it takes a
    // Reload to try once more.
    s.loaded = true;
    s.fallback = Read(Translation::kFallbackLanguage);
    if (!s.fallback) Log::Warning("translation: no English texts (Localization/en)");
    const std::string chosen = PreferenceStore::GetString(Translation::kLanguagePreference);
    for (const std::string& code : {chosen, DeviceInfo::LanguageCode()}) {
        if (code.empty() || code == Translation::kFallbackLanguage) continue;
        // A code whose resource cannot be read is passed over, and the next candidate gets its
        // turn.
        if (auto language = Read(code)) {
            s.language = std::move(language);
            s.current = code;
            return;
        }
    }
    s.current = Translation::kFallbackLanguage;
}

// The pointer leads into the loaded tables and dangles after Reload, so the text must be copied
// before then. An empty text counts as found and hides the English one.
const std::string* Lookup(std::string_view term) {
    const State& s = S();
    for (const auto* language : {&s.language, &s.fallback}) {
        if (!language->has_value()) continue;
        auto it = (*language)->terms.find(term);
        if (it != (*language)->terms.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace

std::string Translation::Get(std::string_view term) {
    EnsureLoaded();
    if (const std::string* text = Lookup(term)) return *text;
    State& s = S();
    if (s.logged.insert(std::string(term)).second)
        Log::Warning("translation: no text for the term \"" + std::string(term) + "\"");
    return std::string(term);
}

bool Translation::Has(std::string_view term) {
    EnsureLoaded();
    return Lookup(term) != nullptr;
}

std::string Translation::CurrentLanguage() {
    EnsureLoaded();
    return S().current;
}

// Reads the resource anew on each call and leaves the loaded tables alone, so listing names does
// not disturb the current language.
std::string Translation::LanguageName(std::string_view code) {
    auto language = Read(code);
    return language && !language->name.empty() ? language->name : std::string(code);
}

std::vector<std::string> Translation::AvailableLanguages() {
    std::vector<std::string> codes;
    auto text = Resources::LoadText("Localization/Languages");
    const JsonDocument doc = JsonDocument::Parse(text.value_or(""));
    const JsonView list = doc.Ok() ? doc.Root().Find("Languages") : JsonView{};
    for (std::size_t i = 0; list.IsArray() && i < list.Size(); ++i) {
        const JsonView code = list.At(i);
        if (code.IsString() && PlainCode(code.AsString()) && Resources::TextExists(ResourcePath(code.AsString())))
            codes.emplace_back(code.AsString());
    }
    // Without a usable list, English alone is offered, provided its resource exists.
    if (codes.empty() && Resources::TextExists(ResourcePath(kFallbackLanguage))) codes.emplace_back(kFallbackLanguage);
    return codes;
}

bool Translation::SetCurrentLanguage(std::string_view code) {
    // An empty code skips the checks and is stored as it is; EnsureLoaded passes over it and goes
    // on to the device's language.
    if (!code.empty() && !(PlainCode(code) && Resources::TextExists(ResourcePath(code)))) return false;
    PreferenceStore::SetString(kLanguagePreference, code);
    Reload();
    return true;
}

// Only clears: the resources are read again by the next call that needs them.
void Translation::Reload() {
    State& s = S();
    s.loaded = false;
    s.language.reset();
    s.fallback.reset();
    s.current.clear();
    s.logged.clear();
}

}  // namespace Quillfen::Platform
