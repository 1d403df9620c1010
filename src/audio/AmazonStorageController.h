#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/IStorageController.h"
#include "platform/engine/Component.h"
#include "platform/net/HttpClient.h"

namespace Quillfen {

// Downloads over HTTP from a list of storage base addresses, falling back to the next address
// when a transfer breaks down.
class AmazonStorageController : public Platform::Component, public IStorageController {
public:
    // Marks base addresses of the hosted object-storage service, which names objects with
    // escaped slashes ("Music%2Fabc.ogg?alt=media"). A setting that comes with the addresses.
    static inline std::string ObjectStorageHostFragment = "firebasestorage.googleapis.com";
    // Time-outs and the largest body accepted; a bigger file fails without being stored. Settings:
    // tools and tests change them before downloading.
    static inline Platform::HttpClient::Options DownloadOptions = [] {
        Platform::HttpClient::Options o;
        o.ConnectTimeout = std::chrono::milliseconds(10000);
        o.Timeout = std::chrono::milliseconds(300000);
        // A server that stops sending is a breakdown (the backups are tried), not a slow answer.
        o.StallTimeout = std::chrono::milliseconds(15000);
        o.MaxBodyBytes = 64u << 20;
        return o;
    }();

    void SetUp(const std::vector<std::string>& urls) override;
    void DownloadFile(const std::string& fileName, const std::string& fileDestination, bool isEncryption,
                      Action downloadSuccess, Action downloadFailed, ProgressAction downloadProgress,
                      bool isUseURLBackup, std::int32_t indexURL) override;
    bool SaveFile(const std::string& filePath, const std::string& bytes, bool isEncryption) override;
    void CancelDownloadFile() override { isCancelDownload = true; }

    // base + "/" + the object name in the form that base expects.
    static std::string BuildAddress(const std::string& base, const std::string& fileName);

    const std::vector<std::string>& Urls() const { return m_urls; }
    bool IsCancelRequested() const { return isCancelDownload; }

protected:
    void OnDestroy() override;

private:
    std::vector<std::string> m_urls;
    std::int32_t m_countURL = 0;
    bool isCancelDownload = false;

    // Callbacks of requests still running check this before touching the controller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::set<Platform::HttpClient::RequestId> m_running;
};

}  // namespace Quillfen
