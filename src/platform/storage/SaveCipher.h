#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

class SaveKey;

// AES-256-GCM sealing of one save text. A sealed file is
//
//   offset  size  content
//   0       4     magic "QFSV"
//   4       1     format version (1)
//   5       12    nonce, random for every write
//   17      n     ciphertext of the UTF-8 text (same length as the text)
//   17+n    16    GCM authentication tag
//
// The 5 header bytes are authenticated as additional data, so a changed version, nonce,
// ciphertext or tag all fail to open.
class SaveCipher {
public:
    static constexpr char Magic[4] = {'Q', 'F', 'S', 'V'};
    static constexpr unsigned char Version = 1;
    static constexpr std::size_t HeaderSize = 5;
    static constexpr std::size_t NonceSize = 12;
    static constexpr std::size_t TagSize = 16;
    static constexpr std::size_t Overhead = HeaderSize + NonceSize + TagSize;

    // Null only when the crypto library fails (no random bytes).
    static std::optional<std::string> Seal(std::string_view text, const SaveKey& key);
    // Null when the data is not a sealed file of this format, or was sealed under another
    // key, or was changed in any byte.
    static std::optional<std::string> Open(std::string_view sealed, const SaveKey& key);
};

}  // namespace Quillfen::Platform
