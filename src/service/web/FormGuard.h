#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "service/TokenSigner.h"

namespace httplib {
struct Request;
}

namespace Quillfen::Service {

// Forged requests: every form carries a token signed for the cookie it was served with (the
// sign-in cookie, or before sign-in a random one set with the form), so a page elsewhere that
// cannot read our cookies cannot make one. Requests that say they come from another site are
// refused as well, whatever cookie they carry.
class FormGuard {
public:
    static constexpr std::int64_t TokenSeconds = 2 * 3600;
    static constexpr const char* FieldName = "csrf";

    explicit FormGuard(const TokenSigner& signer) : m_signer(signer) {}

    std::string TokenFor(std::string_view cookie, std::int64_t now) const;
    bool Check(std::string_view token, std::string_view cookie, std::int64_t now) const;

    // False when the browser says the request was started by another site: an Origin that is
    // not this host, or Sec-Fetch-Site "cross-site" or "same-site". Clients that send neither pass.
    static bool FromThisSite(const httplib::Request& req);

private:
    static std::string Binding(std::string_view cookie);
    const TokenSigner& m_signer;
};

}  // namespace Quillfen::Service
