/*
 * Checks a web address and hands it to a separate opener program. An accepted address becomes one
 * argument of a spawned process, and a detached thread waits for that process, so the caller is
 * not held up. A true result from Open means that the opener started, not that a page appeared.
 */
#include "platform/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

extern char** environ;

namespace Quillfen::Platform {
namespace {

// The prefix must be given in lower case, since only the text's letters are lowered before
// comparing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    std::size_t hostAt = 0;
    if (StartsWithNoCase(url, "https://")) {
        hostAt = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        hostAt = 7;
    } else {
        return false;
    }
    for (const char c : url) {
        // Compared as unsigned, so the bytes of UTF-8 letters (0x80 and up) are not taken for
        // negative values and refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    // A host must follow the scheme: "https:///x" and "https://" name none.
    return hostAt < url.size() && url[hostAt] != '/' && url[hostAt] != '?' && url[hostAt] != '#';
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        // Shown as it came, less what could break the log line.
        std::string shown(url.substr(0, 200));
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        Log::Warning("open address: refused \"" + shown +
                     "\" (only http and https addresses are opened)");
        return false;
    }
    std::string program = Command;
    std::string address(url);
    std::vector<char*> argv{program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH, and returns the error number itself instead of setting errno.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Warning("open address: cannot start " + program + ": " + std::to_string(error));
        return false;
    }
    // The opener hands the address to the browser and ends; someone must collect it.
    std::thread([pid] {
        int status = 0;
        // Without this wait each finished opener would stay a zombie until the game exits.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace Quillfen::Platform
