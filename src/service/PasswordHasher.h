#pragma once

#include <cstdint>
#include <string>

#include "service/ServiceStore.h"

namespace Quillfen::Service {

// Passwords become a random 16-byte salt and a PBKDF2-HMAC-SHA256 hash; the password itself is
// never kept. The iteration count is stored with each hash, so it can grow for new accounts.
class PasswordHasher {
public:
    static constexpr std::int32_t DefaultIterations = 210000;

    // Fills the salt, hash and iteration count of the account.
    static void Hash(const std::string& password, std::int32_t iterations, AccountRecord& account);
    // Compares in constant time.
    static bool Verify(const std::string& password, const AccountRecord& account);
};

}  // namespace Quillfen::Service
