/*
 * Maps a resource path to a file under the root and reads it whole. Each lookup goes through
 * Locate, which refuses unsafe paths, tries the suffixes in order and returns the first regular
 * file. The root is worked out again on each call, so SetRoot, a changed environment variable or a
 * newly made folder takes effect at the next lookup.
 */
#include "platform/engine/Resources.h"

#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen::Platform {
namespace {

namespace fs = std::filesystem;

struct State {
    // Guards root, which Root returns as a copy so that no caller holds a reference after the lock
    // is released.
    std::mutex mutex;
    fs::path root;
};

State& S() {
    // Never deleted, so it stays usable during static destruction.
    static auto* state = new State;
    return *state;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the /proc link cannot be read, the working folder stands in.
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<fs::path> Locate(std::string_view path, std::initializer_list<const char*> suffixes) {
    if (!Resources::IsSafePath(path)) {
        Log::Warning("resource path refused: \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    fs::path base = Resources::Root() / fs::path(std::string(path));
    for (const char* suffix : suffixes) {
        fs::path candidate = base;
        // This adds to the name as it stands; replace_extension would turn a.ogg into a.bytes.
        candidate += suffix;
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::string error;
    auto contents = AtomicFile::Read(file, &error);
    if (!contents) Log::Warning("cannot read resource " + file.string() + ": " + error);
    return contents;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
}

std::filesystem::path Resources::Root() {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        if (!s.root.empty()) return s.root;
    }
    if (const char* env = std::getenv("QUILLFEN_RESOURCES"); env != nullptr && *env != '\0')
        return fs::path(env);
    // Looked up once, so a later change of working folder does not move the fallback.
    static const fs::path exeFolder = ExecutableFolder();
    fs::path beside = exeFolder / "resources";
    if (IsFolder(beside)) return beside;
    fs::path above = exeFolder.parent_path() / "resources";
    if (IsFolder(above)) return above;
    // Neither folder exists: the first choice is returned, and lookups under it simply find
    // nothing.
    return beside;
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    while (!path.empty()) {
        auto slash = path.find('/');
        // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b/c" passes. For the
        // last part slash is npos, and substr takes all that is left.
        if (path.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

std::optional<std::filesystem::path> Resources::TextFile(std::string_view path) {
    return Locate(path, {".json", ".txt"});
}

std::optional<std::filesystem::path> Resources::BytesFile(std::string_view path) {
    return Locate(path, {".bytes"});
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = TextFile(path);
    if (!file) return std::nullopt;
    return ReadAll(*file);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    auto file = BytesFile(path);
    if (!file) return std::nullopt;
    auto contents = ReadAll(*file);
    if (!contents) return std::nullopt;
    return std::vector<std::uint8_t>(contents->begin(), contents->end());
}

bool Resources::TextExists(std::string_view path) {
    return TextFile(path).has_value();
}

bool Resources::BytesExists(std::string_view path) {
    return BytesFile(path).has_value();
}

}  // namespace Quillfen::Platform
