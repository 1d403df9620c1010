#include "platform/storage/DamagedFile.h"

#include <ctime>
#include <system_error>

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
    const std::string base = path.string() + ".damaged-" + UtcStamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(aside, ec); ++i) aside = base + "-" + std::to_string(i);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        if (error != nullptr) *error = ec.message();
        return std::nullopt;
    }
    return aside;
}

}  // namespace Quillfen::Platform
