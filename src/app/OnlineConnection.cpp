/*
 * Keeps one connection for the whole process and settles which address the online services are
 * reached at. Connect takes the first address it finds and starts a service of its own only when
 * none is given, then hands the result to the online suite and the social login. The stored
 * address doubles as the "already connected" mark until Disconnect clears it.
 */
#include "app/OnlineConnection.h"

#include <memory>

#include "audio/TextureUtility.h"
#include "online/SocialLoginManager.h"
#include "platform/engine/Resources.h"
#include "platform/services/OnlineSuite.h"
#include "platform/services/SocialLoginService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "service/GameService.h"
#include "service/ServiceFiles.h"

namespace Quillfen::App {
namespace {

struct Connection {
    std::unique_ptr<Service::GameService> service;
    std::string address;
};

// Built on first use and shared by every method here; a null service with an address set means the
// services run elsewhere.
Connection& Current() {
    static Connection connection;
    return connection;
}

std::string StartInProcess(std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = Platform::DataFolder::Path();
    const std::optional<std::string> secret =
        Service::ServiceFiles::ReadOrCreateSecret(folder / "online-service.secret", error);
    if (!secret) return {};
    Service::GameServiceOptions options;
    options.Secret = *secret;
    // Score ceilings come from the packaged charts, as a deployment's come from its storage.
    options.SongsFolder = Platform::Resources::Root();
    options.Threads = 4;
    options.KeepAliveRequests = 1;
    options.LogRequests = false;
    try {
        auto service = std::make_unique<Service::GameService>(
            Service::OpenStore("sqlite:" + (folder / "online-service.sqlite").string()), options);
        // Port 0 lets the system pick a free port, so the address can only be put together after
        // the bind, from Port().
        if (!service->Bind("127.0.0.1", 0, error)) return {};
        service->Start();
        const std::string address = "http://127.0.0.1:" + std::to_string(service->Port());
        // Stored only once it is bound and started, so a failed start leaves IsInProcess false.
        Current().service = std::move(service);
        return address;
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

}  // namespace

bool OnlineConnection::IsServiceUrl(const std::string& url) {
    return (url.starts_with("http://") && url.size() > 7) || (url.starts_with("https://") && url.size() > 8);
}

bool OnlineConnection::Connect(const std::string& onlineUrl, std::string& error) {
    SocialLoginManager::LoadPicture = TextureUtility::LoadTexture;
    SocialLoginManager::SavePicture = TextureUtility::SaveTexture;
    Connection& c = Current();
    // Once connected, a later call succeeds without looking at its onlineUrl.
    if (!c.address.empty()) return true;
    std::string address = onlineUrl;
    if (address.empty()) address = Platform::PreferenceStore::GetString(SETTING_KEY);
    // Tested after both sources were tried, so a stored preference is held to the same rule as the
    // argument.
    if (!address.empty() && !IsServiceUrl(address)) {
        error = "not an http or https address: " + address;
        return false;
    }
    if (address.empty()) address = StartInProcess(error);
    if (address.empty()) return false;
    c.address = address;
    Platform::OnlineSuite::Instance().SetAddress(address);
    Platform::SocialLoginService::Instance().SetAddress(address);
    return true;
}

bool OnlineConnection::IsInProcess() {
    return Current().service != nullptr;
}

const std::string& OnlineConnection::Address() {
    return Current().address;
}

void OnlineConnection::Disconnect() {
    Connection& c = Current();
    if (c.service) c.service->Stop();
    c.service.reset();
    c.address.clear();
}

}  // namespace Quillfen::App
