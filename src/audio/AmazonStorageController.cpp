/*
 * Fetches files over HTTP and stores them on disk, plain or encrypted. SetUp has to supply the
 * address list first; DownloadFile then starts one request against one entry, and its completion
 * handler either passes the body to SaveFile or calls DownloadFile again with the next index. The
 * handlers share the alive flag, the set of running ids and the cancel flag with the controller,
 * and OnDestroy uses the first two to cut off requests still open.
 */
#include "audio/AmazonStorageController.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "core/EventDispatcher.h"
#include "online/TrackingManager.h"
#include "platform/audio/MusicCheck.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"

namespace Quillfen {
namespace {

using Platform::HttpClient;

void Run(const IStorageController::Action& action) {
    if (action) action();
}

// Each slash grows by two characters, so the 8 spare bytes cover four of them without a
// reallocation. Other characters pass through unescaped.
std::string ReplaceSlashes(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 8);
    for (char c : name) {
        if (c == '/')
            out += "%2F";
        else
            out += c;
    }
    return out;
}

// "cannot write /home/me/.local/share/quillfen/Music/a.ogg: No space" -> "cannot write Music/a.ogg: No space"
std::string WithoutDataFolder(std::string text) {
    // The trailing slash makes the remaining path relative and keeps the search text non-empty, so
    // every pass erases something and the loop ends.
    const std::string folder = Platform::DataFolder::Path().string() + "/";
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
    return text;
}

bool IsMusic(const std::string& path) {
    return std::filesystem::path(path).extension() == ".ogg";
}

}  // namespace

// m_countURL mirrors the list's size and is the bound DownloadFile checks indexes against, so the
// two must change together.
void AmazonStorageController::SetUp(const std::vector<std::string>& urls) {
    m_urls = urls;
    m_countURL = static_cast<std::int32_t>(m_urls.size());
}

std::string AmazonStorageController::BuildAddress(const std::string& base, const std::string& fileName) {
    const bool objectStorage =
        !ObjectStorageHostFragment.empty() && base.find(ObjectStorageHostFragment) != std::string::npos;
    return base + "/" + (objectStorage ? ReplaceSlashes(fileName) + "?alt=media" : fileName);
}

void AmazonStorageController::DownloadFile(const std::string& fileName, const std::string& fileDestination,
                                           bool isEncryption, Action downloadSuccess, Action downloadFailed,
                                           ProgressAction downloadProgress, bool isUseURLBackup,
                                           std::int32_t indexURL) {
    // Backup attempts come through here again, so losing the network between two addresses also
    // ends the download.
    if (!Platform::NetworkReachability::IsReachable()) {
        TrackingManager::Instance().LogEvent(TrackingEventName::DOWNLOAD_FILE_NO_NETWORK);
        Run(downloadFailed);
        return;
    }
    // An empty list gives a count of 0, so even index 0 is refused here.
    if (indexURL < 0 || indexURL >= m_countURL) {
        Platform::Log::Warning("no storage address to download " + fileName + " from");
        Run(downloadFailed);
        return;
    }
    // A copy, because the handlers below capture it and SetUp may replace the list while the
    // request is running.
    const std::string base = m_urls[static_cast<std::size_t>(indexURL)];
    if (indexURL > 0) TrackingManager::Instance().LogEvent(TrackingEventName::DOWNLOAD_FILE_BACKUP_URL_START, base);
    // A cancel requested before this attempt is dropped and does not stop it.
    isCancelDownload = false;

    // Shared between the completion and the progress handler of this one request.
    auto requestId = std::make_shared<HttpClient::RequestId>(0);
    // The local copy is needed: capturing m_alive directly would only capture this, and the flag
    // has to outlive the controller.
    std::shared_ptr<bool> alive = m_alive;

    // Reads the id through the shared holder, because the number is known only once Get returns,
    // after this handler has been built.
    auto completion = [=, this](const HttpClient::Response& response) {
        if (!*alive) return;
        m_running.erase(*requestId);
        switch (response.Result) {
            case HttpClient::State::Success:
                // A body that cannot be stored ends the download as failed; no backup address is
                // tried for it.
                if (SaveFile(fileDestination, response.Body, isEncryption)) {
                    Run(downloadSuccess);
                    if (indexURL > 0)
                        TrackingManager::Instance().LogEvent(TrackingEventName::DOWNLOAD_FILE_BACKUP_URL_SUCCESS, base);
                } else {
                    Run(downloadFailed);
                }
                return;
            case HttpClient::State::TransferError:
                // With three addresses, a breakdown at index 0 or 1 moves on to the next one,
                // while index 2 fails for good. The actions are handed on unrun, so the caller
                // hears only the final outcome.
                if (isUseURLBackup && indexURL < m_countURL - 1) {
                    DownloadFile(fileName, fileDestination, isEncryption, downloadSuccess, downloadFailed,
                                 downloadProgress, true, indexURL + 1);
                    return;
                }
                Platform::Log::Warning("download of " + fileName + " failed: " + response.Error);
                Run(downloadFailed);
                return;
            // These outcomes end the download without trying a backup. Aborted belongs here so
            // that a cancelled transfer does not start over at the next address.
            case HttpClient::State::HttpError:
            case HttpClient::State::TimedOut:
            case HttpClient::State::Aborted:
                Platform::Log::Warning("download of " + fileName + " failed: " +
                                       HttpClient::StateName(response.Result) + " " + response.Error);
                Run(downloadFailed);
                return;
        }
    };

    HttpClient::Progress progress;
    // The cancel flag is acted on only in this handler, so a download without a progress action
    // cannot be cancelled through it.
    if (downloadProgress) {
        progress = [=, this](std::uint64_t received, std::uint64_t total) {
            if (!*alive) return;
            // 512 of 2048 bytes reports 0.25; a total of 0 reports 0 instead of dividing by zero.
            downloadProgress(
                total > 0 ? static_cast<float>(static_cast<double>(received) / static_cast<double>(total))
                          : 0.0f);
            // Tested after the caller's action, so a cancel requested inside that action takes
            // effect in the same call.
            if (!isCancelDownload) return;
            isCancelDownload = false;
            HttpClient::Instance().Abort(*requestId);
            EventDispatcher::Instance().PostEvent(QFEventID::DownloadSongFailed);
            TrackingManager::Instance().LogEvent(TrackingEventName::DOWNLOAD_FILE_CANCEL, fileName);
        };
    }
    *requestId = HttpClient::Instance().Get(BuildAddress(base, fileName), DownloadOptions,
                                            std::move(completion), std::move(progress));
    // Remembered so that OnDestroy can abort it; the completion handler takes it out again.
    m_running.insert(*requestId);
}

bool AmazonStorageController::SaveFile(const std::string& filePath, const std::string& bytes,
                                       bool isEncryption) {
    std::string error;
    bool stored = false;
    if (IsMusic(filePath) && !isEncryption) {
        // Downloaded music is outside input: what cannot be decoded whole never becomes a song.
        if (Platform::AudioError refused =
                Platform::MusicCheck::Memory(std::make_shared<const std::string>(bytes)))
            error = "the music does not decode: " + refused.Message;
    }
    // Refused music writes nothing: stored stays false and the reason is logged below.
    if (!error.empty()) {
    } else if (isEncryption) {
        const Platform::SaveKey* key = Platform::SaveKey::Default();
        // Preset to NoKey because a null key skips SaveAt, which would otherwise fill in the
        // reason.
        Platform::SaveFile::Failure reason = Platform::SaveFile::Failure::NoKey;
        stored = key != nullptr && Platform::SaveFile::SaveAt(filePath, bytes, *key, &reason);
        if (!stored) error = Platform::SaveFile::FailureText(reason);
    } else {
        stored = Platform::AtomicFile::Write(filePath, bytes, &error);
    }
    if (!stored) {
        Platform::Log::Warning("could not store " + filePath + ": " + error);
        // The analytics service gets the reason, not the player's folder names.
        TrackingManager::Instance().LogEvent(TrackingEventName::DOWNLOAD_FILE_FAILED, WithoutDataFolder(error));
    }
    return stored;
}

void AmazonStorageController::OnDestroy() {
    // Pending requests must not call back into a destroyed controller.
    *m_alive = false;
    // The flag is already false, so a completion arriving during Abort returns before it erases
    // from the set this loop is walking. Neither of the caller's actions runs for these downloads.
    for (auto id : m_running) HttpClient::Instance().Abort(id);
    m_running.clear();
}

}  // namespace Quillfen
