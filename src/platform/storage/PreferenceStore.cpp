/*
 * Keeps preferences in a map of whole numbers, floats and texts, backed by one JSON file in the
 * data folder. Each access first loads the file if that has not happened yet, and a change
 * rewrites the whole file before the call returns. One mutex covers loading, lookup and saving, so
 * threads see changes one at a time. A failed save is only logged: the value stays in memory and
 * goes out with the next save that works.
 */
#include "platform/storage/PreferenceStore.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen::Platform {
namespace {

constexpr const char* kFileName = "preferences.json";

using Value = std::variant<int, float, std::string>;

struct State {
    std::recursive_mutex mutex;
    bool loaded = false;
    std::map<std::string, Value, std::less<>> values;
};

State& S() {
    static auto* state = new State;
    return *state;
}

std::filesystem::path FilePath() {
    return DataFolder::Path() / kFileName;
}

// Booleans, null, arrays and objects have no counterpart here and give none. So does a whole
// number that does not fit an int, such as 3000000000, rather than wrapping to another value.
std::optional<Value> FromJson(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return Value(static_cast<int>(v));
    }
    if (j.is_number_float()) {
        auto v = j.get<float>();
        // A number too large for a float, such as 1e300, is dropped instead of being kept as
        // infinity.
        if (!std::isfinite(v)) return std::nullopt;
        return Value(v);
    }
    if (j.is_string()) return Value(j.get<std::string>());
    return std::nullopt;
}

// A damaged file is set aside rather than overwritten by the next save, next to every earlier
// damaged copy: "preferences.json.bad", then "preferences.json.bad-1" and so on.
void KeepAside(const std::filesystem::path& file) {
    std::string error;
    if (auto aside = AtomicFile::KeepAside(file, ".bad", &error))
        Log::Warning("preferences file is damaged; kept as " + aside->string());
    else
        Log::Warning("preferences file is damaged and could not be kept aside: " + error);
}

// The caller holds the mutex. Does nothing once the file has been looked at, until Reload clears
// the flag.
void LoadLocked(State& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    auto file = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    auto text = AtomicFile::Read(file, &error);
    if (!text) {
        Log::Warning("cannot read preferences: " + error);
        return;
    }
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value for the
    // test below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        KeepAside(file);
        return;
    }
    for (const auto& [key, value] : json.items()) {
        // A value that is not accepted is missing from the map, so the next save leaves it out of
        // the file too.
        if (auto v = FromJson(value)) s.values.emplace(key, std::move(*v));
    }
}

// The file is JSON, which holds only UTF-8: a text with invalid sequences is kept with U+FFFD in
// their place, in memory as in the file, so a value reads back the same after a restart.
std::string ValidUtf8(std::string_view text) {
    // Takes the same way as a value that is saved and loaded: in "a", byte 0xFF, "b" the middle
    // byte comes back as U+FFFD.
    const nlohmann::json value = std::string(text);
    const std::string written = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(written).get<std::string>();
}

bool SaveLocked(State& s) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& entry : s.values) {
        // Each value is written in its own type, so a float 2 becomes "2.0" in the file and loads
        // as a float again, not as an int.
        std::visit([&](const auto& v) { json[entry.first] = v; }, entry.second);
    }
    // Replacing, not throwing: one bad key must not stop every later save.
    const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (AtomicFile::Write(FilePath(), text + "\n", &error)) return true;
    Log::Error("cannot save preferences: " + error);
    return false;
}

// A value stored under another type counts as absent, so the text "5" read as an int gives the
// caller's default. The one conversion is from int to float: a stored 3 reads as 3.0, but a stored
// 3.0 does not read as an int.
template <class T>
std::optional<T> Get(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    }
    return std::nullopt;
}

void Set(std::string_view key, Value value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Must come before the change: without it the save would write this key alone and lose the
    // others in the file.
    LoadLocked(s);
    s.values.insert_or_assign(std::string(key), std::move(value));
    SaveLocked(s);
}

}  // namespace

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key).value_or(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key).value_or(defaultValue);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the library would write null, which FromJson drops, and the
    // preference would vanish at the next start. The earlier value is kept instead.
    if (!std::isfinite(value)) {
        Log::Warning("preference \"" + std::string(key) + "\" not stored: the value is not a finite number");
        return;
    }
    Set(key, value);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = Get<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, ValidUtf8(value));
}

bool PreferenceStore::HasKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    return s.values.find(key) != s.values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.values.find(key);
    // An absent key changes nothing, so the file is not rewritten.
    if (it == s.values.end()) return;
    s.values.erase(it);
    SaveLocked(s);
}

void PreferenceStore::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Loading before clearing gives a damaged file the chance to be set aside before the empty one
    // is written over it.
    LoadLocked(s);
    s.values.clear();
    SaveLocked(s);
}

// Writes even when nothing has changed, which also gives a save that failed earlier another try.
void PreferenceStore::Save() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    SaveLocked(s);
}

// Drops the values without saving them. The next access asks DataFolder for the path again, so it
// also follows a folder that was overridden in the meantime.
void PreferenceStore::Reload() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values.clear();
}

}  // namespace Quillfen::Platform
