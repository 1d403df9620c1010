/*
 * Runs the work stored in QFSceneManager, then loads NewTargetScene in the background and opens
 * it. Start hooks up the load events before running the work; the success and failure handlers set
 * m_isLoadingDone, which the IELoading routine polls frame by frame. A failure swaps the panels
 * and leaves the player with reload or back, while Update copies the progress to the display.
 * Without stored work the scene load begins straight away.
 */
#include "startup/LoadingSceneController.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "audio/StorageManager.h"
#include "chart/ChartParser.h"
#include "chart/TypeOfData.h"
#include "core/Enums.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "startup/QFSceneManager.h"

namespace Quillfen {

using Platform::SceneLoader;

void LoadingSceneController::Start() {
    // False here means that no loading scene has started yet in this process. Starting the clock
    // at -2 adds two seconds to the wait in IELoading: with frames of 0.5 s and a minimum of 0,
    // the scene may open from the fourth pass.
    if (!m_isFirstTimeLoading) {
        m_timeLoading = -2.0f;
        m_isFirstTimeLoading = true;
    } else {
        m_timeLoading = 0;
    }
    if (m_parts.loadingFailed != nullptr) m_parts.loadingFailed->SetActive(false);
    if (m_parts.loading != nullptr) m_parts.loading->SetActive(true);
    if (m_parts.cancelDownload != nullptr) m_parts.cancelDownload->SetActive(false);
    const QFSceneManager::Action& action = QFSceneManager::Instance().LoadingAction();
    if (action) {
        // Registered before the action runs, because a result reported before the action returns
        // would otherwise go unheard and leave IELoading waiting.
        auto& bus = EventDispatcher::Instance();
        m_failedListener = bus.RegisterListener(QFEventID::LoadSongFailed, [this](const std::any& reason) {
            // The pointer form of any_cast gives null for a payload that is not a std::string, so
            // such a failure is still shown, with an empty reason, instead of throwing.
            const std::string* text = std::any_cast<std::string>(&reason);
            OnLoadFailed(text != nullptr ? *text : std::string());
        });
        m_successListener =
            bus.RegisterListener(QFEventID::LoadSongSuccess, [this](const std::any&) { OnLoadSuccess(); });
        m_downloadListener = bus.RegisterListener(QFEventID::LoadSongDownloadStart, [this](const std::any&) {
            m_downloading = true;
            if (m_parts.cancelDownload != nullptr) m_parts.cancelDownload->SetActive(true);
        });
        m_isShowDownloadPercent = true;
        m_isWaitLoadingAction = true;
        // A copy: the action may start a new load that replaces the stored one.
        QFSceneManager::Action run = action;
        run();
    }
    StartRoutine(IELoading());
}

void LoadingSceneController::OnDisable() {
    StopListening();
}

// The handlers capture this, so they must be gone before the component is. An id of 0 means not
// registered, and resetting the ids makes a second call do nothing.
void LoadingSceneController::StopListening() {
    if (!EventDispatcher::HasInstance()) return;
    auto& bus = EventDispatcher::Instance();
    if (m_failedListener != 0) bus.RemoveListener(QFEventID::LoadSongFailed, m_failedListener);
    if (m_successListener != 0) bus.RemoveListener(QFEventID::LoadSongSuccess, m_successListener);
    if (m_downloadListener != 0) bus.RemoveListener(QFEventID::LoadSongDownloadStart, m_downloadListener);
    m_failedListener = m_successListener = m_downloadListener = 0;
}

void LoadingSceneController::OnLoadSuccess() {
    m_downloading = false;
    if (m_parts.cancelDownload != nullptr) m_parts.cancelDownload->SetActive(false);
    // A chart the level would refuse fails here, where the player can still go back, rather
    // than in a level that never starts.
    Corvala::TypeOfData::SongDataModel chart;
    std::string error;
    // The parsed chart is thrown away; only the verdict and the error text matter here.
    if (!Corvala::ChartParser::Parse(SoundManager::Instance().SongDataString, chart, error)) {
        OnLoadFailed("the song's chart cannot be played: " + error);
        return;
    }
    m_isLoadingDone = true;
}

// Also reached from a refused chart and from a missing target scene. It does not stop IELoading:
// clearing m_isLoadingDone is what keeps the target scene shut while the stored work counts as
// unfinished.
void LoadingSceneController::OnLoadFailed(const std::string& reason) {
    m_downloading = false;
    m_isLoadingDone = false;
    m_failureReason = reason;
    Platform::Log::Warning("loading failed: " + reason);
    if (m_parts.cancelDownload != nullptr) m_parts.cancelDownload->SetActive(false);
    if (m_parts.loading != nullptr) m_parts.loading->SetActive(false);
    if (m_parts.loadingFailed != nullptr) m_parts.loadingFailed->SetActive(true);
    if (m_parts.failureReason != nullptr) m_parts.failureReason->text = reason;
}

bool LoadingSceneController::IsFailureShown() const {
    return m_parts.loadingFailed != nullptr && m_parts.loadingFailed->ActiveInHierarchy();
}

Platform::Routine LoadingSceneController::IELoading() {
    while (m_isWaitLoadingAction && !m_isLoadingDone) co_await Platform::NextFrame{};
    const int target = QFSceneManager::Instance().NewTargetScene;
    Platform::AsyncLoad* load = SceneLoader::LoadSceneAsync(target);
    load->allowSceneActivation = false;
    // A failed load would not reach isDone, so the routine ends here and the failure panel takes
    // over.
    if (load->failed) {
        OnLoadFailed("there is no scene " + std::to_string(target));
        co_return;
    }
    while (!load->isDone) {
        m_timeLoading += Platform::Time::DeltaTime();
        m_loadingScenePercent = load->progress;
        // The scene opens when it is loaded far enough, the minimum time has passed and the stored
        // work, if there was one, is still marked as done. The clock runs in this loop alone, so
        // time spent on the stored work does not count towards the minimum.
        if (load->progress >= 0.9f && m_timeLoading >= MIN_TIME_LOADING &&
            (m_isLoadingDone || !m_isWaitLoadingAction)) {
            load->allowSceneActivation = true;
        }
        co_await Platform::NextFrame{};
    }
}

void LoadingSceneController::Update() {
    // With a stored action the display follows the download for the whole life of this scene;
    // otherwise it follows the scene load. The text rounds down, so 0.567 reads 56%.
    const float p = m_isShowDownloadPercent ? SoundManager::Instance().CurrentDownloadProcess : m_loadingScenePercent;
    m_shownPercent = p;
    if (m_parts.percentFill != nullptr) m_parts.percentFill->SetFillAmount(p);
    if (m_parts.percentText != nullptr)
        m_parts.percentText->text = std::to_string(static_cast<int>(std::floor(p * 100))) + PERCENT_STRING;
}

void LoadingSceneController::OnButtonReload() {
    SoundManager::Instance().PlayButtonSound();
    // The stored loading action runs again in a fresh loading scene.
    SceneLoader::LoadScene(static_cast<int>(SceneID::LoadingScene));
}

void LoadingSceneController::OnButtonBack() {
    SoundManager::Instance().PlayButtonSound();
    // The null action clears the failed work, so the next loading scene goes directly to loading
    // the home screen.
    QFSceneManager::Instance().LoadScene(SceneID::MenuHome, nullptr, true);
}

void LoadingSceneController::OnButtonCancelDownload() {
    SoundManager::Instance().PlayButtonSound();
    StorageManager::Instance().CancelDownloadFile();
}

}  // namespace Quillfen
