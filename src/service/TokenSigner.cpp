/*
 * Issues and checks tokens shaped hex(payload).hex(MAC), with a payload of kind|user id|expiry.
 * Issue and Verify share Mac and one secret, so a token has to be checked under the secret that
 * signed it. Verify decodes both halves, compares the MACs, and only then splits the payload into
 * claims; a refusal does not tell the caller which check failed.
 */
#include "service/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <stdexcept>

namespace Quillfen::Service {

TokenSigner::TokenSigner(std::string secret) : m_secret(std::move(secret)) {
    if (m_secret.size() < MinSecretBytes) throw std::invalid_argument("session secret shorter than 32 bytes");
}

std::string TokenSigner::ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::optional<std::string> TokenSigner::FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // The end check matters because "7g" parses as 7 without an error, stopping after one
        // digit.
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

std::string TokenSigner::Mac(std::string_view payload) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_secret.data(), static_cast<int>(m_secret.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
    return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string TokenSigner::Issue(Kind kind, const std::string& userID, std::int64_t expiry) const {
    // A Session token for user u1 expiring at 1700 signs "s|u1|1700".
    const std::string payload = std::string(1, static_cast<char>(kind)) + "|" + userID + "|" + std::to_string(expiry);
    return ToHex(payload) + "." + ToHex(Mac(payload));
}

std::optional<TokenSigner::Claims> TokenSigner::Verify(std::string_view token, Kind kind, std::int64_t now) const {
    if (token.size() > 512) return std::nullopt;
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> payload = FromHex(token.substr(0, dot));
    const std::optional<std::string> mac = FromHex(token.substr(dot + 1));
    if (!payload || !mac) return std::nullopt;
    const std::string expected = Mac(*payload);
    // Sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both sides;
    // its running time does not depend on where they differ.
    if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;

    // Signed by us, so well formed; still parsed with care.
    const std::size_t first = payload->find('|');
    // Searching from the end lets a user id contain '|': in "s|a|b|99" the separators are at 1 and
    // 5, giving "a|b" and 99.
    const std::size_t second = payload->rfind('|');
    if (first != 1 || second == first) return std::nullopt;
    Claims claims;
    claims.kind = static_cast<Kind>((*payload)[0]);
    claims.UserID = payload->substr(2, second - 2);
    const std::string expiry = payload->substr(second + 1);
    const auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), claims.Expiry);
    if (ec != std::errc() || end != expiry.data() + expiry.size()) return std::nullopt;
    // A token is already expired in the second equal to its expiry.
    if (claims.kind != kind || claims.UserID.empty() || now >= claims.Expiry) return std::nullopt;
    return claims;
}

}  // namespace Quillfen::Service
