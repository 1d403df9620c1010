#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quillfen::Platform {

// The app's private data folder: `--data-dir`, else QUILLFEN_DATA_DIR, else
// $XDG_DATA_HOME/quillfen (default ~/.local/share/quillfen). Created on first use.
class DataFolder {
public:
    static const std::filesystem::path& Path();
    // Set from the command line; takes precedence over the environment.
    static void Override(const std::filesystem::path& path);
    // Forget the resolved folder so the next Path() resolves again (tests).
    static void Reset();

    // Resolves a relative path inside the data folder; refuses anything that would leave it
    // (absolute paths, "..", empty names).
    static std::optional<std::filesystem::path> Resolve(const std::string& relative);

    // Removes what killed writes left anywhere in the data folder (temporary files no live
    // process is writing, see AtomicFile) and returns how many went. Run at start-up.
    static int RemoveLeftovers();
};

}  // namespace Quillfen::Platform
