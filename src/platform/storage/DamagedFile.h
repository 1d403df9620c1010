#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quillfen::Platform {

// Keeps a file that cannot be read out of the way instead of overwriting it: renamed to
// "<name>.damaged-<UTC time>" beside itself, never replacing an earlier copy.
class DamagedFile {
public:
    // The new path, or none (error gets the reason) when the rename fails.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                                         std::string* error = nullptr);
};

}  // namespace Quillfen::Platform
