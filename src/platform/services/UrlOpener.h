#pragma once

#include <string>
#include <string_view>

namespace Quillfen::Platform {

// Opens a web address in the desktop's browser: the opener program ("xdg-open") is started
// directly with the address as its one argument, never through a shell, so no address can add to
// the command. Only http and https addresses are opened.
class UrlOpener {
public:
    // The program that opens addresses; a setting so a test can put a recorder in its place.
    static inline std::string Command = "xdg-open";

    // Whether an address may be opened: http:// or https:// (any case) and a host, with no
    // spaces or control characters anywhere.
    static bool IsAllowed(std::string_view url);
    // Starts the opener for an allowed address without waiting for it; false, with a log line,
    // for a refused address or an opener that cannot be started.
    static bool Open(std::string_view url);
};

}  // namespace Quillfen::Platform
