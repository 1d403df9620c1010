#pragma once

#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The key-value preference store: integer, float and text values by key, kept in
// "preferences.json" in the data folder. Loaded on first use; every Set and Delete writes the
// file at once (atomically), so a crash never loses an acknowledged value. A Get of a missing
// key, or of a key holding another type, returns the default (an integer is read as a float,
// not the other way round). Main thread in normal use; calls are serialised anyway.
class PreferenceStore {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // Infinity and not-a-number cannot be stored; they are refused with a warning.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file; a failure is logged and the values stay in memory.
    static void Save();
    // Forgets the values in memory and reads the file again on next use (as after a restart).
    static void Reload();
};

}  // namespace Quillfen::Platform
