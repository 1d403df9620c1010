#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/ServiceStore.h"

namespace Quillfen::Service {

// The dashboard's operator password, kept only as a salted PBKDF2 hash in the deployment's
// settings: one line "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", made by
// `quillfen-service --hash-password`. The password itself is never on disk nor in the code.
class OperatorPassword {
public:
    // None when the line is not in that form.
    static std::optional<OperatorPassword> Parse(std::string_view line);
    // A new line for the password.
    static std::string MakeLine(const std::string& password, std::int32_t iterations);

    // Compares in constant time.
    bool Verify(const std::string& password) const;

private:
    AccountRecord m_hash;  // salt, hash and iterations, as accounts keep them
};

}  // namespace Quillfen::Service
