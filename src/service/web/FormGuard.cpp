/*
 * Makes and checks form tokens tied to a cookie, and judges from request headers whether a request
 * began on this site.
 */
#include "service/web/FormGuard.h"

#include <httplib.h>
#include <openssl/evp.h>

namespace Quillfen::Service {

std::string FormGuard::Binding(std::string_view cookie) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(cookie.data(), cookie.size(), digest, &length, EVP_sha256(), nullptr);
    // Keeps the first 16 of SHA-256's 32 bytes; issuing and checking must shorten alike.
    return TokenSigner::ToHex(std::string_view(reinterpret_cast<const char*>(digest), 16));
}

std::string FormGuard::TokenFor(std::string_view cookie, std::int64_t now) const {
    return m_signer.Issue(TokenSigner::Kind::Form, Binding(cookie), now + TokenSeconds);
}

bool FormGuard::Check(std::string_view token, std::string_view cookie, std::int64_t now) const {
    // An empty cookie also has a digest, so it is refused before any comparison.
    if (token.empty() || cookie.empty()) return false;
    const auto claims = m_signer.Verify(token, TokenSigner::Kind::Form, now);
    return claims && claims->UserID == Binding(cookie);
}

bool FormGuard::FromThisSite(const httplib::Request& req) {
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    if (!site.empty() && site != "same-origin" && site != "none") return false;
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty()) return true;
    const std::string host = req.get_header_value("Host");
    return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

}  // namespace Quillfen::Service
