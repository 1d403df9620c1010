/*
 * Seals a text into one self-contained byte string and opens it again with OpenSSL's GCM mode.
 * Seal and Open share Begin, which hands back a context that has already taken in the header, so
 * the caller goes on with the text, the tag and the final step. Both return null on failure, and
 * Open releases the text only once the tag has been checked.
 */
#include "platform/storage/SaveCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>

#include "platform/storage/SaveKey.h"

namespace Quillfen::Platform {
namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

unsigned char* Bytes(std::string& s, std::size_t offset = 0) {
    return reinterpret_cast<unsigned char*>(s.data()) + offset;
}
const unsigned char* Bytes(std::string_view s, std::size_t offset = 0) {
    return reinterpret_cast<const unsigned char*>(s.data()) + offset;
}

// Sets up a GCM context for one direction with the key, the nonce and the header as AAD.
CipherContext Begin(bool encrypt, const SaveKey& key, const unsigned char* nonce, std::string_view header) {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return nullptr;
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    // The cipher is chosen first without key or nonce, because the nonce length must be set on the
    // context before the second init call reads the nonce.
    if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return nullptr;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(SaveCipher::NonceSize),
                            nullptr) != 1)
        return nullptr;
    if (init(ctx.get(), nullptr, nullptr, key.Data().data(), nonce) != 1) return nullptr;
    int len = 0;
    auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    // A null output pointer makes GCM take the bytes as additional data; this has to come before
    // the first byte of text.
    if (update(ctx.get(), nullptr, &len, Bytes(header), static_cast<int>(header.size())) != 1) return nullptr;
    return ctx;
}

std::string Header() {
    std::string header(SaveCipher::Magic, sizeof SaveCipher::Magic);
    header.push_back(static_cast<char>(SaveCipher::Version));
    return header;
}

}  // namespace

std::optional<std::string> SaveCipher::Seal(std::string_view text, const SaveKey& key) {
    // Lengths go to OpenSSL as int; taking off the 33 bytes of overhead keeps the sealed result
    // within the INT_MAX limit of Open too.
    if (text.size() > static_cast<std::size_t>(INT_MAX) - Overhead) return std::nullopt;
    std::string out = Header();
    // Sized in full before pointers are taken, as a later resize could move the buffer. A 5-byte
    // text gives 38 bytes: header 0 to 4, nonce 5 to 16, ciphertext 17 to 21, tag 22 to 37.
    out.resize(Overhead + text.size());
    unsigned char* nonce = Bytes(out, HeaderSize);
    // GCM breaks down when a nonce repeats under one key, so without random bytes nothing is
    // sealed.
    if (RAND_bytes(nonce, static_cast<int>(NonceSize)) != 1) return std::nullopt;
    CipherContext ctx = Begin(true, key, nonce, std::string_view(out.data(), HeaderSize));
    if (!ctx) return std::nullopt;
    unsigned char* cipher = Bytes(out, HeaderSize + NonceSize);
    int len = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipher, &len, Bytes(text), static_cast<int>(text.size())) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + len, &tail) != 1) return std::nullopt;
    unsigned char* tag = cipher + text.size();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> SaveCipher::Open(std::string_view sealed, const SaveKey& key) {
    if (sealed.size() < Overhead || sealed.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    if (sealed.substr(0, HeaderSize) != Header()) return std::nullopt;
    const std::size_t textSize = sealed.size() - Overhead;
    CipherContext ctx = Begin(false, key, Bytes(sealed, HeaderSize), sealed.substr(0, HeaderSize));
    if (!ctx) return std::nullopt;
    std::string text(textSize, '\0');
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), Bytes(text), &len, Bytes(sealed, HeaderSize + NonceSize),
                          static_cast<int>(textSize)) != 1)
        return std::nullopt;
    unsigned char tag[TagSize];
    std::memcpy(tag, Bytes(sealed, HeaderSize + NonceSize + textSize), TagSize);
    // The expected tag must be set before the final call, which does the comparison; until then
    // the decrypted text is unverified.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), Bytes(text, static_cast<std::size_t>(len)), &tail) != 1) {
        // Never hand out plaintext that failed authentication.
        OPENSSL_cleanse(text.data(), text.size());
        return std::nullopt;
    }
    return text;
}

}  // namespace Quillfen::Platform
