#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the target, so readers only ever see
// the old file or the complete new one.
class AtomicFile {
public:
    // Returns false (and leaves any old file untouched) when the write fails; error gets the reason.
    static bool Write(const std::filesystem::path& path, std::string_view contents,
                      std::string* error = nullptr);
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr,
                                           std::size_t maxBytes = static_cast<std::size_t>(1) << 30);

    // Temporary files are named "<name>.tmp-XXXXXX" and locked (flock) by their writer until the
    // rename. A write killed half way leaves one behind; it is removed only when no live process
    // holds its lock, so two processes sharing a folder never delete each other's writes.
    static bool IsTemporaryName(std::string_view fileName);
    // True when the file was an abandoned temporary and is gone.
    static bool RemoveIfAbandoned(const std::filesystem::path& temporary);

    // Moves a damaged file out of the way under "<path><suffix>", or "<path><suffix>-N" when that
    // name is taken: never over an earlier copy, also when two processes do it at once. The new
    // path, or none (error gets the reason) when the file could not be moved.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                                          const std::string& suffix,
                                                          std::string* error = nullptr);
};

}  // namespace Quillfen::Platform
