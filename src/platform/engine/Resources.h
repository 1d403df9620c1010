#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Platform {

// Packaged files by path, like "Music/abc" or "Theme/Neon".
//   text:  "Music/abc"     -> <root>/Music/abc.json, else <root>/Music/abc.txt
//   bytes: "Music/abc.ogg" -> <root>/Music/abc.ogg.bytes
// Root: SetRoot(path), else $QUILLFEN_RESOURCES, else "resources" next to the executable,
// else "../resources" from it. Paths are relative with '/' separators; an empty or absolute
// path, a backslash or a ".." part is refused (nullopt / false), so a name that came from
// outside cannot reach files beyond the root.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);  // an empty path goes back to the defaults
    static std::filesystem::path Root();

    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    static bool TextExists(std::string_view path);
    static bool BytesExists(std::string_view path);

    // The file LoadText/LoadBytes would read, for code that streams from disk.
    static std::optional<std::filesystem::path> TextFile(std::string_view path);
    static std::optional<std::filesystem::path> BytesFile(std::string_view path);

    static bool IsSafePath(std::string_view path);
};

}  // namespace Quillfen::Platform
