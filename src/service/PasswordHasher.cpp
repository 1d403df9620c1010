/*
 * Turns a password into the salt, hash and iteration count of an account record, and checks a
 * later password by repeating the derivation with the stored values. Both directions share one
 * derivation, so digest and length agree, and the binary results are kept as hex text.
 */
#include "service/PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>

#include "service/TokenSigner.h"

namespace Quillfen::Service {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Gives 32 raw bytes, or nothing for a count below 1 or a failure in OpenSSL. Hash turns nothing
// into a StoreError, Verify into a refusal.
std::optional<std::string> Derive(const std::string& password, const std::string& salt, std::int32_t iterations) {
    if (iterations <= 0) return std::nullopt;
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, out) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out), kHashBytes);
}

}  // namespace

void PasswordHasher::Hash(const std::string& password, std::int32_t iterations, AccountRecord& account) {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1) throw StoreError("no random bytes for a salt");
    const std::string saltText(reinterpret_cast<const char*>(salt), kSaltBytes);
    const std::optional<std::string> hash = Derive(password, saltText, iterations);
    if (!hash) throw StoreError("password hashing failed");
    // The record is touched only now, so a StoreError above leaves it unchanged.
    account.SaltHex = TokenSigner::ToHex(saltText);
    account.HashHex = TokenSigner::ToHex(*hash);
    account.Iterations = iterations;
}

bool PasswordHasher::Verify(const std::string& password, const AccountRecord& account) {
    const std::optional<std::string> salt = TokenSigner::FromHex(account.SaltHex);
    const std::optional<std::string> stored = TokenSigner::FromHex(account.HashHex);
    if (!salt || !stored) return false;
    // The count comes from the account: a hash made with 100000 iterations matches only when
    // derived with 100000 again.
    const std::optional<std::string> hash = Derive(password, *salt, account.Iterations);
    return hash && hash->size() == stored->size() && CRYPTO_memcmp(hash->data(), stored->data(), hash->size()) == 0;
}

}  // namespace Quillfen::Service
