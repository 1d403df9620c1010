/*
 * Reads whole files, loads or makes secrets, and splits a listening address into host and port.
 * Failures come back as an empty optional or false, with the reason in the error text where the
 * call has one. A newly made secret is read back through the same trimming and length check as one
 * that was already there.
 */
#include "service/ServiceFiles.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "service/TokenSigner.h"

namespace Quillfen::Service {

std::optional<std::string> ServiceFiles::ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<std::string> ServiceFiles::ReadSecret(const std::filesystem::path& file, std::string& error) {
    std::optional<std::string> secret = ReadText(file);
    if (!secret) {
        error = "cannot read the secret file " + file.string();
        return std::nullopt;
    }
    while (!secret->empty() && (secret->back() == '\n' || secret->back() == '\r' || secret->back() == ' '))
        secret->pop_back();
    if (secret->size() < TokenSigner::MinSecretBytes) {
        error = "the secret in " + file.string() + " is shorter than 32 bytes";
        return std::nullopt;
    }
    return secret;
}

std::optional<std::string> ServiceFiles::ReadOrCreateSecret(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            error = "no random bytes for a secret";
            return std::nullopt;
        }
        const std::string hex = TokenSigner::ToHex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
        // O_EXCL: two processes starting at once keep one secret between them.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // A failed open is not reported here: control goes on to ReadSecret, which reads the file
        // that is there or gives the reason it cannot.
        if (fd >= 0) {
            const bool ok = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
            ::close(fd);
            // A file left half written would pass the exists check at the next start and never be
            // replaced, so it is removed.
            if (!ok) {
                std::filesystem::remove(file, ec);
                error = "cannot write the secret file " + file.string();
                return std::nullopt;
            }
        }
    }
    return ReadSecret(file, error);
}

bool ServiceFiles::ParseListen(const std::string& text, std::string& host, int& port, std::string& error) {
    // Splitting at the last colon lets the host hold colons itself: "[::1]:8080" gives the host
    // "[::1]", brackets included, and port 8080.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "expected ADDR:PORT";
        return false;
    }
    host = text.substr(0, colon);
    const std::string p = text.substr(colon + 1);
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    // The parse stops at the first character that is not part of a number, so the end is compared
    // as well: "80x" is refused, and so is an empty port.
    if (ec != std::errc() || end != p.data() + p.size() || port < 0 || port > 65535) {
        error = "bad port " + p;
        return false;
    }
    return true;
}

}  // namespace Quillfen::Service
