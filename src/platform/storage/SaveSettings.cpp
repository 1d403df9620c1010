/*
 * Reads the save settings from a replaceable text source and checks them. LoadPackaged picks the
 * source and passes its text to Parse, which fills a SaveSettings member by member and then
 * applies the limits, so an absent member is caught as an empty or zero value. The first problem
 * found ends the parse and supplies the error.
 */
#include "platform/storage/SaveSettings.h"

#include "platform/engine/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>


namespace Quillfen::Platform {
namespace {

std::mutex g_sourceMutex;
SaveSettings::TextSource g_source;

void SetError(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
}

// Reads a string member; absent keeps the default, a non-string is an error.
bool ReadString(const nlohmann::json& doc, const char* name, std::string& out, std::string* error) {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    if (!it->is_string()) {
        SetError(error, std::string("save settings: ") + name + " is not a text");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<SaveSettings> SaveSettings::Parse(std::string_view json, std::string* error) {
    // With exceptions off, broken JSON comes back as a discarded value instead of throwing.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetError(error, "save settings are not a JSON object");
        return std::nullopt;
    }
    SaveSettings settings;
    if (!ReadString(doc, "Password", settings.Password, error) ||
        !ReadString(doc, "Salt", settings.Salt, error))
        return std::nullopt;
    if (auto it = doc.find("Iterations"); it != doc.end()) {
        // Compared as 64 bits before narrowing: 4294977296 would otherwise wrap to 10000 and pass
        // the minimum. Negative numbers and fractions are not unsigned and fail too.
        if (!it->is_number_unsigned() || it->get<std::uint64_t>() > MaxIterations) {
            SetError(error,
                     "save settings: Iterations is not a count up to " + std::to_string(MaxIterations));
            return std::nullopt;
        }
        settings.Iterations = it->get<std::uint32_t>();
    }
    if (settings.Password.empty()) {
        SetError(error, "save settings: Password is missing");
        return std::nullopt;
    }
    if (settings.Salt.size() < 8) {
        SetError(error, "save settings: Salt must have at least 8 characters");
        return std::nullopt;
    }
    if (settings.Iterations < MinIterations) {
        SetError(error, "save settings: Iterations must be at least " + std::to_string(MinIterations));
        return std::nullopt;
    }
    return settings;
}

std::optional<SaveSettings> SaveSettings::LoadPackaged(std::string* error) {
    TextSource source;
    {
        std::lock_guard lock(g_sourceMutex);
        // Copied so the source runs without the lock; a source that calls SetTextSource would
        // otherwise deadlock.
        source = g_source;
    }
    std::optional<std::string> text = source ? source() : Resources::LoadText("SaveSettings");
    if (!text) {
        SetError(error, "save settings resource \"SaveSettings\" is missing");
        return std::nullopt;
    }
    return Parse(*text, error);
}

void SaveSettings::SetTextSource(TextSource source) {
    // A key already cached by SaveKey::Default stays; the new source counts from the next
    // LoadPackaged.
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

}  // namespace Quillfen::Platform
