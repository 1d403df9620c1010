/*
 * Derives the save key and keeps one process-wide copy. Default holds g_defaultMutex through
 * loading and deriving, so threads that ask at the same time wait and share a single derivation.
 */
#include "platform/storage/SaveKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/storage/SaveSettings.h"

namespace Quillfen::Platform {
namespace {

std::mutex g_defaultMutex;
std::unique_ptr<SaveKey> g_default;

}  // namespace

SaveKey::~SaveKey() {
    // OPENSSL_cleanse is used since a plain memset just before the memory is released may be
    // optimised away.
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

std::optional<SaveKey> SaveKey::Derive(const SaveSettings& settings) {
    SaveKey key;
    int ok = PKCS5_PBKDF2_HMAC(settings.Password.data(), static_cast<int>(settings.Password.size()),
                               reinterpret_cast<const unsigned char*>(settings.Salt.data()),
                               static_cast<int>(settings.Salt.size()), static_cast<int>(settings.Iterations),
                               EVP_sha256(), static_cast<int>(key.m_bytes.size()), key.m_bytes.data());
    if (ok != 1) return std::nullopt;
    return key;
}

const SaveKey* SaveKey::Default() {
    std::lock_guard lock(g_defaultMutex);
    if (g_default) return g_default.get();
    std::string error;
    auto settings = SaveSettings::LoadPackaged(&error);
    if (!settings) {
        Log::Error("save files unavailable: " + error);
        return nullptr;
    }
    auto key = Derive(*settings);
    // Wiped before the result is checked, so this copy of the password goes on both outcomes.
    OPENSSL_cleanse(settings->Password.data(), settings->Password.size());
    if (!key) {
        Log::Error("save files unavailable: key derivation failed");
        return nullptr;
    }
    // Set only on success, so a failure is retried; it is not replaced afterwards, which keeps
    // handed-out pointers valid.
    g_default = std::make_unique<SaveKey>(*key);
    return g_default.get();
}

}  // namespace Quillfen::Platform
