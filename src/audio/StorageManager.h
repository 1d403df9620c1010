#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/IStorageController.h"
#include "core/SingletonMono.h"

namespace Quillfen {

// Entry point for song files on the storage servers: one download at a time on request, stored
// in the data folder.
class StorageManager : public SingletonMono<StorageManager> {
public:
    // The data folder, empty until initialisation.
    static inline std::string FILE_PATH;

    IStorageController* StorageController = nullptr;

    void Initialize(const std::vector<std::string>& urls);
    // Replaces the address list (main first, then backups).
    void SetupURLBackup(const std::vector<std::string>& urls);
    // fileName is relative to the storage root and to the data folder ("Music/abc.ogg"). A name
    // that would leave the data folder fails at once, without any request.
    void DownloadFile(const std::string& fileName, bool isEncryption,
                      IStorageController::Action downloadSuccess, IStorageController::Action downloadFailed,
                      IStorageController::ProgressAction downloadProgress, bool isUseURLBackup);
    void CancelDownloadFile();

    // A song is downloaded when both its files are in the data folder: its music
    // ("Music/<name>.ogg") and its chart ("Music/<name>.json"). One without the other (a fetch
    // that was killed between the two) counts as not downloaded.
    static bool IsSongDownloaded(const std::string& songNameDownload);

    bool IsInit() const { return m_isInit; }

    // Installs the HTTP client's poll in the frame loop, once per process.
    static void EnsureHttpPolling();

private:
    bool m_isInit = false;
};

}  // namespace Quillfen
