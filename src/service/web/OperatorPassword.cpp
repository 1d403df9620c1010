/*
 * Turns a stored settings line into a hash that passwords can be checked against, and makes such
 * lines. Parse splits the line at '$' and refuses it unless all four parts pass their checks, so
 * Verify can rely on the salt, hash and count it finds in m_hash. Verify and MakeLine leave the
 * key derivation to PasswordHasher.
 */
#include "service/web/OperatorPassword.h"

#include <charconv>
#include <vector>

#include "service/PasswordHasher.h"
#include "service/TokenSigner.h"

namespace Quillfen::Service {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kMaxPasswordBytes = 1024;

}  // namespace

std::optional<OperatorPassword> OperatorPassword::Parse(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('$', start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    OperatorPassword p;
    const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), p.m_hash.Iterations);
    // from_chars stops at the first character that is no digit without reporting an error, so
    // "2000x" is caught by the end check.
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || p.m_hash.Iterations < 1000) return std::nullopt;
    const auto salt = TokenSigner::FromHex(parts[2]);
    const auto hash = TokenSigner::FromHex(parts[3]);
    // These sizes are in bytes: the hash must be 64 hex digits, the length of a SHA-256 output.
    if (!salt || salt->size() < 16 || !hash || hash->size() != 32) return std::nullopt;
    p.m_hash.SaltHex = std::string(parts[2]);
    p.m_hash.HashHex = std::string(parts[3]);
    return p;
}

// Parse refuses a line made with fewer than 1000 iterations.
std::string OperatorPassword::MakeLine(const std::string& password, std::int32_t iterations) {
    AccountRecord hash;
    PasswordHasher::Hash(password, iterations, hash);
    return std::string(kScheme) + "$" + std::to_string(hash.Iterations) + "$" + hash.SaltHex + "$" + hash.HashHex;
}

bool OperatorPassword::Verify(const std::string& password) const {
    // The length is checked first, so an overlong password is refused without being hashed.
    return password.size() <= kMaxPasswordBytes && PasswordHasher::Verify(password, m_hash);
}

}  // namespace Quillfen::Service
