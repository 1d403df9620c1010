#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace Quillfen::Platform {

class SaveSettings;

// The 256-bit key of the save files, derived with PBKDF2-HMAC-SHA256 from the save settings'
// password and salt. Deriving is deliberately slow, so the default key is derived once per
// process and kept. Key bytes are wiped when a key is destroyed and never leave this class
// except to the cipher.
class SaveKey {
public:
    static constexpr std::size_t Size = 32;
    using Bytes = std::array<unsigned char, Size>;

    SaveKey() = default;
    explicit SaveKey(const Bytes& bytes) : m_bytes(bytes) {}
    SaveKey(const SaveKey& other) = default;
    SaveKey& operator=(const SaveKey& other) = default;
    ~SaveKey();

    static std::optional<SaveKey> Derive(const SaveSettings& settings);
    // The key from the packaged save settings, derived on first use. Null when the settings
    // are missing or invalid (logged once per attempt); a later call tries again.
    static const SaveKey* Default();

    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes{};
};

}  // namespace Quillfen::Platform
