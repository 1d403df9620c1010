/*
 * Renames a damaged file with the current UTC second in its suffix; two set aside in the same
 * second share a stamp, and KeepAside then tells them apart by number.
 */
#include "platform/storage/DamagedFile.h"

#include <ctime>

#include "platform/storage/AtomicFile.h"

namespace Quillfen::Platform {
namespace {

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

std::optional<std::filesystem::path> DamagedFile::SetAside(const std::filesystem::path& path, std::string* error) {
    return AtomicFile::KeepAside(path, ".damaged-" + UtcStamp(), error);
}

}  // namespace Quillfen::Platform
