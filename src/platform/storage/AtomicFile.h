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
    static bool Write(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr,
                                           std::size_t maxBytes = static_cast<std::size_t>(1) << 30);
};

}  // namespace Quillfen::Platform
