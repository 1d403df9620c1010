/*
 * Settles the app's data folder on first use, creates it and keeps the absolute path until
 * Override or Reset drops it. Resolve and the sweep for leftovers both start from that path, so an
 * override should come before anything else touches the folder.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen::Platform {
namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_override;
std::optional<std::filesystem::path> g_resolved;

// A variable that is set but empty counts as unset. QUILLFEN_DATA_DIR is taken as it stands, while
// the other places get a subfolder of their own.
std::filesystem::path DefaultPath() {
    if (const char* env = std::getenv("QUILLFEN_DATA_DIR"); env != nullptr && *env != '\0') return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "quillfen";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "quillfen";
    return std::filesystem::temp_directory_path() / "quillfen";
}

}  // namespace

// The reference leads into g_resolved, so it must not be kept across Override or Reset.
const std::filesystem::path& DataFolder::Path() {
    std::lock_guard lock(g_mutex);
    if (!g_resolved) {
        std::filesystem::path p = g_override ? *g_override : DefaultPath();
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        // A failure is logged and the path is still returned, so later reads and writes there
        // report their own errors.
        if (ec) Log::Error("cannot create data folder " + p.string() + ": " + ec.message());
        // Made absolute so that a later change of working directory does not move the folder.
        g_resolved = std::filesystem::absolute(p, ec);
        if (ec) g_resolved = p;
    }
    return *g_resolved;
}

void DataFolder::Override(const std::filesystem::path& path) {
    std::lock_guard lock(g_mutex);
    g_override = path;
    g_resolved.reset();
}

void DataFolder::Reset() {
    std::lock_guard lock(g_mutex);
    g_override.reset();
    g_resolved.reset();
}

std::optional<std::filesystem::path> DataFolder::Resolve(const std::string& relative) {
    // A NUL inside the name would cut the path short in system calls.
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Any ".." is refused, even where the path would stay inside: "a/../b" fails, while "a/./b"
    // becomes "a/b" under the folder.
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    return Path() / rel.lexically_normal();
}

int DataFolder::RemoveLeftovers() {
    int removed = 0;
    std::error_code ec;
    // Symbolic links are not followed: only our own folder is swept.
    for (auto it = std::filesystem::recursive_directory_iterator(Path(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && AtomicFile::IsTemporaryName(it->path().filename().string()) &&
            AtomicFile::RemoveIfAbandoned(it->path()))
            ++removed;
    }
    return removed;
}

}  // namespace Quillfen::Platform
