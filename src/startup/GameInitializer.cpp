#include "startup/GameInitializer.h"

#include <algorithm>

#include "achievements/AchievementManager.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/OnlineServicesManager.h"
#include "online/TrackingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonDocument.h"
#include "platform/services/EuRegionCheck.h"
#include "platform/storage/PreferenceStore.h"
#include "startup/QFSceneManager.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

using Platform::PreferenceStore;

namespace {

struct RegionAnswer {
    bool isError = true;
    std::string error;
    bool isEu = false;
};

// An empty, unreadable or incomplete answer counts as an error.
RegionAnswer ReadAnswer(const std::string& json) {
    RegionAnswer answer;
    if (json.empty()) return answer;
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(json);
    if (!doc.Ok() || !doc.Root().IsObject()) return answer;
    const auto root = doc.Root();
    const auto isError = root.Find("IsError");
    const auto isEu = root.Find("IsEuRegion");
    answer.isError = isError.IsBool() && isError.AsBool();
    if (const auto text = root.Find("Error"); text.IsString()) answer.error = std::string(text.AsString());
    if (!isEu.IsBool()) {
        answer.isError = true;
        return answer;
    }
    answer.isEu = isEu.AsBool();
    return answer;
}

}  // namespace

void GameInitializer::ConnectServices() {
    // Listening before the online services start, so their ready notice is never missed.
    TrackingManager::Instance();
    AchievementManager::InstallProfileHook();
}

void GameInitializer::Start() {
    if (!m_isInit) {
        m_isInit = true;
        CurrentPercentLoadGame = 25;
        ConnectServices();
        GameManager::Instance().Initialize();
        OnlineServicesManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
    } else {
        // The splash opened again (the level's replay button): the data version and the
        // catalogue are read again and the server asked again; the record and the profile keep
        // what they hold.
        GameManager& game = GameManager::Instance();
        game.LoadGameDataVersion();
        game.LoadListSongServers();
        game.DownloadGameDataVersion();
    }
    StartRoutine(IEWaitToStartGame());
}

Platform::Routine GameInitializer::IEWaitToStartGame() {
    if (!QFGameConfig::Instance().IsCheckGameConsent) {
        StartGame();
        co_return;
    }
    // The question is asked once per installation: once the player has chosen (or the device
    // was found outside the EU) the game goes straight on.
    if (PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_CHECK_CONSENT, 0) != 0) {
        StartGame();
        co_return;
    }
    m_region = std::make_shared<RegionState>();
    std::weak_ptr<RegionState> region = m_region;
    std::shared_ptr<bool> alive = m_alive;
    Platform::EuRegionCheck::Ask("", [this, region, alive](const std::string& answer) {
        // On the check's thread: only queue; the state is the main thread's.
        Platform::MainThreadQueue::Post([this, region, alive, answer] {
            if (*alive && !region.expired()) HandleRegionAnswer(answer);
        });
    });
    float counter = 0;
    while (true) {
        co_await Platform::EndOfFrame{};
        if (m_region->answered) co_return;
        counter += Platform::Time::DeltaTime();
        if (counter >= TimeWaitRegionAnswer) {
            m_region->timedOut = true;
            CreatePopupAdsConsent(NOT_RETURN);
            co_return;
        }
    }
}

void GameInitializer::HandleRegionAnswer(const std::string& answerJson) {
    if (m_region->answered) return;
    m_region->answered = true;
    const RegionAnswer answer = ReadAnswer(answerJson);
    if (!answer.isError && !answer.isEu) {
        PreferenceStore::SetString(QFPlayerPrefsDefine::USER_ADS_CONSENT, "1");
        PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_CHECK_CONSENT, 1);
        TrackingManager::Instance().LogEvent(TrackingEventName::CHECK_USER_EU_REGION, NOT_IN_EU);
        // After the time-out the popup is up already and leads on by itself.
        if (!m_region->timedOut) StartGame();
        return;
    }
    const char* result = answer.isError ? ERROR_CHECK : IN_EU;
    if (answer.isError) Platform::Log::Info("EU-region check: " + answer.error);
    // A late answer never opens the popup a second time: the one shown after the time-out
    // asks the same question.
    if (m_region->timedOut) {
        TrackingManager::Instance().LogEvent(TrackingEventName::CHECK_USER_EU_REGION, result);
        return;
    }
    CreatePopupAdsConsent(result);
}

void GameInitializer::CreatePopupAdsConsent(const std::string& result) {
    ++m_consentPopups;
    const std::string& path = QFGameConfig::Instance().PathPopupGameConsent;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    // The popup's template leads the start-up on once the player has chosen.
    if (popups != nullptr)
        popups->CreatePopUp(path, PopUpAppearType::ScaleSmallToBig, UIPopUpManager::kAppearTime, {}, true, true);
    TrackingManager::Instance().LogEvent(TrackingEventName::CHECK_USER_EU_REGION, result);
}

void GameInitializer::StartGame() {
    if (m_started) return;
    m_started = true;
    // A consent question that was put to the player is answered now: not asked again.
    if (m_region) PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_CHECK_CONSENT, 1);
    StartRoutine(IEStartGame());
}

Platform::Routine GameInitializer::WaitRemoteConfig() {
    if (!QFGameConfig::Instance().IsWaitRemoteConfigLoaded) co_return;
    const float limit = QFGameConfig::Instance().TimeWaitLoadRemoteConfig;
    float timer = 0;
    while (true) {
        co_await Platform::NextFrame{};
        timer += Platform::Time::DeltaTime();
        if (timer >= limit || OnlineServicesManager::Instance().IsLoadRemoteSuccess()) co_return;
    }
}

void GameInitializer::PlayFirstSong() {
    GameManager& game = GameManager::Instance();
    const std::int32_t first = QFGameConfig::Instance().FirstSongID;
    if (game.ListSong.GetSongData(first) != nullptr) {
        game.PlaySong(first, "");
        return;
    }
    // A catalogue without the configured first song still starts the game.
    const auto& songs = game.ListSong.GetAllSong();
    if (!songs.empty()) {
        Platform::Log::Warning("first song " + std::to_string(first) + " is not in the catalogue; playing " +
                               std::to_string(songs.front().ID));
        game.PlaySong(songs.front().ID, "");
        return;
    }
    Platform::Log::Warning("the catalogue is empty; opening the home screen");
    QFSceneManager::Instance().LoadScene(SceneID::MenuHome);
}

Platform::Routine GameInitializer::IEStartGame() {
    if (PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0) == 0) {
        CurrentPercentLoadGame = 60;
        co_await WaitRemoteConfig();
        PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
        PlayFirstSong();
        TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_JOIN_GAME);
        co_return;
    }
    CurrentPercentLoadGame = 60;
    Platform::AsyncLoad* load = Platform::SceneLoader::LoadSceneAsync(static_cast<int>(SceneID::MenuHome));
    load->allowSceneActivation = false;
    while (load->progress < 0.9f && !load->isDone) {
        CurrentPercentLoadGame = static_cast<std::int32_t>(load->progress * 30) + 60;
        co_await Platform::NextFrame{};
    }
    co_await WaitRemoteConfig();
    CurrentPercentLoadGame = 90;
    load->allowSceneActivation = true;
}

}  // namespace Quillfen
