#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Service {

// Signed bearer tokens: what a token says (kind, user id, expiry) and an HMAC-SHA256 of it under
// the deployment's secret. Nothing is stored, so any process holding the secret checks any token.
class TokenSigner {
public:
    enum class Kind : char {
        Session = 's',  // the online account's session, from a sign-in
        Social = 'p',   // the social-login provider's access token
        Player = 'w',   // a player's sign-in on the web pages (a cookie)
        Operator = 'o', // the team's sign-in on the dashboard (a cookie)
        Form = 'f',     // a form's anti-forgery token, bound to the cookie it was served with
    };
    struct Claims {
        Kind kind = Kind::Session;
        std::string UserID;
        std::int64_t Expiry = 0;  // Unix seconds
    };

    // The secret is a setting of the deployment; at least MinSecretBytes long.
    explicit TokenSigner(std::string secret);
    static constexpr std::size_t MinSecretBytes = 32;

    std::string Issue(Kind kind, const std::string& userID, std::int64_t expiry) const;
    // The claims when the signature holds, the kind is the one asked for and now is before the
    // expiry; none otherwise.
    std::optional<Claims> Verify(std::string_view token, Kind kind, std::int64_t now) const;

    static std::string ToHex(std::string_view bytes);
    static std::optional<std::string> FromHex(std::string_view hex);

private:
    std::string Mac(std::string_view payload) const;
    std::string m_secret;
};

}  // namespace Quillfen::Service
