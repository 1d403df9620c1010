#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Quillfen::Service {

// What the web pages take from the service's settings.
struct WebSettings {
    std::optional<std::filesystem::path> SongsFolder;  // the catalogue's names and authors
    std::int64_t PlayerSessionSeconds = 24 * 3600;
    std::int64_t OperatorSessionSeconds = 8 * 3600;
    bool SecureCookies = false;         // the service speaks HTTPS
    std::string OperatorPasswordLine;   // empty: no dashboard
    std::string ChartLibraryFile;       // empty: the system's copy
    std::function<std::int64_t()> Clock;  // Unix seconds
};

}  // namespace Quillfen::Service
