/*
 * Fetches song files from the storage servers into the data folder and tells whether a song is
 * complete there. Transfers go through one controller component, created on first use together
 * with the HTTP polling hook. A download first checks that its name resolves inside the data
 * folder and only then hands the callbacks to the controller.
 */
#include "audio/StorageManager.h"

#include <filesystem>

#include "audio/AmazonStorageController.h"
#include "data/GameDataFilePath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen {

void StorageManager::EnsureHttpPolling() {
    // The hook outlives every scene and manager, like the client it polls.
    static const int hook = Platform::Runtime::AddHook(Platform::Runtime::Stage::Poll,
                                                       [] { Platform::HttpClient::Instance().Poll(); });
    (void)hook;
}

void StorageManager::Initialize(const std::vector<std::string>& urls) {
    // Later calls return here and their urls are dropped; SetupURLBackup is the way to change the
    // list afterwards.
    if (m_isInit) return;
    m_isInit = true;
    EnsureHttpPolling();
    FILE_PATH = Platform::DataFolder::Path().string();
    StorageController = GetNode().AddComponent<AmazonStorageController>();
    StorageController->SetUp(urls);
}

void StorageManager::SetupURLBackup(const std::vector<std::string>& urls) {
    if (!m_isInit) Initialize(urls);
    StorageController->SetUp(urls);
}

void StorageManager::DownloadFile(const std::string& fileName, bool isEncryption,
                                  IStorageController::Action downloadSuccess,
                                  IStorageController::Action downloadFailed,
                                  IStorageController::ProgressAction downloadProgress, bool isUseURLBackup) {
    // A download asked for before any setup starts with an empty address list, because the
    // controller must exist before it is used below.
    if (!m_isInit) Initialize({});
    // The name may come from a downloaded catalogue: it must stay inside the data folder.
    auto destination = Platform::DataFolder::Resolve(fileName);
    if (!destination) {
        Platform::Log::Warning("refused to download \"" + fileName + "\": not a name inside the data folder");
        if (downloadFailed) downloadFailed();
        return;
    }
    StorageController->DownloadFile(fileName, destination->string(), isEncryption, std::move(downloadSuccess),
                                    std::move(downloadFailed), std::move(downloadProgress), isUseURLBackup,
                                    0);
}

bool StorageManager::IsSongDownloaded(const std::string& songNameDownload) {
    const std::string stem = std::string(GameDataFilePath::MUSIC_PATH) + "/" + songNameDownload;
    for (const char* extension : {".ogg", ".json"}) {
        const auto path = Platform::DataFolder::Resolve(stem + extension);
        std::error_code ec;
        // With ec the check reports a file system error as false instead of throwing, so a path
        // that cannot be examined counts as not downloaded.
        if (!path || !std::filesystem::is_regular_file(*path, ec)) return false;
    }
    return true;
}

void StorageManager::CancelDownloadFile() {
    // Before Initialize there is no controller, and cancelling has no effect.
    if (StorageController != nullptr) StorageController->CancelDownloadFile();
}

}  // namespace Quillfen
