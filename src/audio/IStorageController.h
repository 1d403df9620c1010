#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quillfen {

// Moves one file at a time from the storage servers into the data folder.
class IStorageController {
public:
    using Action = std::function<void()>;
    using ProgressAction = std::function<void(float)>;

    virtual ~IStorageController() = default;

    // Base addresses, main first, then backups in order.
    virtual void SetUp(const std::vector<std::string>& urls) = 0;
    // Fetches fileName (relative to the storage root) into fileDestination. Exactly one of the
    // two actions runs, once, after every allowed address was tried.
    virtual void DownloadFile(const std::string& fileName, const std::string& fileDestination,
                              bool isEncryption, Action downloadSuccess, Action downloadFailed,
                              ProgressAction downloadProgress, bool isUseURLBackup,
                              std::int32_t indexURL) = 0;
    // Stores bytes at filePath (as an encrypted text when asked); false when nothing was stored.
    virtual bool SaveFile(const std::string& filePath, const std::string& bytes, bool isEncryption) = 0;
    // Stops the next progress-reporting transfer that reports progress.
    virtual void CancelDownloadFile() = 0;
};

}  // namespace Quillfen
