#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

class SaveKey;

// The encrypted save-file facility. Each save file in the data folder holds one text, stored
// under the facility's default key: sealed with AES-256-GCM (format in SaveCipher.h) under the
// key derived from the packaged save settings, and written atomically, so a crash or a full
// disk leaves the previous file. One process-wide lock serialises every operation.
//
// Names are plain file names ("user_data"): no '/', '\\', "..", NUL, control characters, no
// leading '.', at most 128 characters. Anything else is refused.
class SaveFile {
public:
    enum class Failure {
        None,
        InvalidName,  // the name could leave the data folder or is not a plain file name
        Missing,      // there is no such file
        Unreadable,   // the file exists but cannot be read (permissions, I/O error, too large)
        Damaged,      // not a save file, changed since it was written, or sealed under another key
        NoKey,        // the save settings are missing or invalid
        WriteFailed,  // sealing or the atomic write failed; the old file is unchanged
    };

    static bool Exists(const std::string& name);
    static bool Save(const std::string& name, std::string_view text, Failure* reason = nullptr);
    static std::optional<std::string> Load(const std::string& name, Failure* reason = nullptr);
    // True when the file is gone afterwards (also when it never existed).
    static bool Delete(const std::string& name);
    // Renames the file to "<name>.damaged-<UTC time>" so that nothing overwrites it; returns the
    // new file name, or null when there was nothing to move or the rename failed.
    static std::optional<std::string> SetAside(const std::string& name);

    // The same with an explicit file and key, for files outside the naming scheme (downloads
    // stored encrypted, a support tool checking a file). The caller has resolved the path.
    static bool SaveAt(const std::filesystem::path& path, std::string_view text, const SaveKey& key,
                       Failure* reason = nullptr);
    static std::optional<std::string> LoadAt(const std::filesystem::path& path, const SaveKey& key,
                                             Failure* reason = nullptr);

    static bool IsValidName(std::string_view name);
    // The file of a valid name in the data folder.
    static std::optional<std::filesystem::path> PathOf(const std::string& name);
    static const char* FailureText(Failure failure);

    // Save files larger than this are refused as unreadable.
    static constexpr std::size_t MaxFileBytes = 64u << 20;
};

}  // namespace Quillfen::Platform
