/*
 * Records analytics events and passes them to the platform's analytics service, holding them back
 * until the online services are up. The LogEvent overloads meet in the one taking a parameter
 * vector, which adds the event to a short history and then sends or queues it. OnOnlineInitSuccess
 * marks the service ready and empties the queue, called either through the event listener or
 * directly from OnEnable. The song methods build a common parameter set, add the connection state
 * and a stored running count, and go through the same LogEvent.
 */
#include "online/TrackingManager.h"

#include "data/SongDataModel.h"
#include "online/OnlineServicesManager.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen {

void TrackingManager::Awake() {
    Platform::AnalyticsService::Start();
}

void TrackingManager::OnEnable() {
    // The notice comes from the online services' worker thread; the queue is the main thread's.
    m_onlineListener = EventDispatcher::Instance().RegisterListener(QFEventID::OnlineInitSuccess, [](const std::any&) {
        // The posted task looks the manager up again instead of capturing it, because the manager
        // may be gone by the time the main thread runs the task.
        Platform::MainThreadQueue::Post([] {
            if (HasInstance()) Instance().OnOnlineInitSuccess();
        });
    });
    // Made after the services came up: their notice is gone, their flag says it.
    if (OnlineServicesManager::IsInitSuccess && !m_isReady) OnOnlineInitSuccess();
}

void TrackingManager::OnDisable() {
    // The dispatcher may already be gone at shutdown, and asking for it without the test could
    // reach a missing instance. An id of 0 means no listener, so a second OnDisable does nothing.
    if (m_onlineListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::OnlineInitSuccess, m_onlineListener);
    m_onlineListener = 0;
}

void TrackingManager::OnOnlineInitSuccess() {
    // Set before the queue is emptied, so an event logged from now on is sent directly. A repeated
    // notice finds the queue empty and changes nothing.
    m_isReady = true;
    while (!m_queueActionOnline.empty()) {
        // Taken out and removed before it runs, so the queue is already consistent during the
        // send.
        auto send = std::move(m_queueActionOnline.front());
        m_queueActionOnline.pop_front();
        send();
    }
}

void TrackingManager::LogEvent(const std::string& eventName) {
    // The vector type is written out to select the overload that does the work.
    LogEvent(eventName, std::vector<Parameter>{});
}

void TrackingManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                               const std::string& parameterValue) {
    LogEvent(eventName, std::vector<Parameter>{{parameterName, parameterValue}});
}

// With two strings the second is a value, not a parameter name: LogEvent("x", "3") sends the
// parameter "index" with the value "3".
void TrackingManager::LogEvent(const std::string& eventName, const std::string& parameterValue) {
    LogEvent(eventName, INDEX, parameterValue);
}

void TrackingManager::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    // Recorded before the ready test, so the history also holds events that are still waiting.
    m_logged.push_back(LoggedEvent{eventName, parameters});
    // The 257th event pushes out the oldest. Only the history is trimmed here, not the queue of
    // waiting sends.
    if (m_logged.size() > kLoggedKept) m_logged.pop_front();
    if (m_isReady) {
        Send(eventName, parameters);
        return;
    }
    // Held back, the event keeps the time it happened: a session starts when the game does, not
    // when the services answered.
    m_queueActionOnline.push_back([eventName, parameters, time = Platform::AnalyticsService::EventTime()] {
        Platform::AnalyticsService::LogEvent(eventName, parameters, time);
    });
}

void TrackingManager::Send(const std::string& eventName, const std::vector<Parameter>& parameters) {
    Platform::AnalyticsService::LogEvent(eventName, parameters);
}

void TrackingManager::SetCurrentScreen(const std::string& screenName) {
    if (m_isReady) Platform::AnalyticsService::SetCurrentScreen(screenName);
}

namespace {

// The switch has no default, so a value without a case falls through to its number as text: 3
// gives "3".
std::string PriceTypeName(std::int32_t type) {
    switch (static_cast<PriceType>(type)) {
        case PriceType::None:
            return "None";
        case PriceType::Ads:
            return "Ads";
        case PriceType::Coin:
            return "Coin";
        case PriceType::Free:
            return "Free";
        case PriceType::Level:
            return "Level";
        case PriceType::Gacha:
            return "Gacha";
        case PriceType::DailyReward:
            return "DailyReward";
    }
    return std::to_string(type);  // 3 has no name of its own
}

}  // namespace

std::string TrackingManager::GetConnectStatus() {
    return Platform::NetworkReachability::IsReachable() ? TrackingEventParameterValue::ONLINE
                                                        : TrackingEventParameterValue::OFFLINE;
}

// Returns the count before the increase, so the first song_start of song 12 reports 0 and stores 1
// under "song_start_12", and the next reports 1. Each call moves the stored count, so call it once
// per event.
std::int64_t TrackingManager::NextAccumulatedCount(const std::string& eventName, std::int32_t songID) {
    const std::string key = eventName + "_" + std::to_string(songID);
    const int count = Platform::PreferenceStore::GetInt(key, 0);
    Platform::PreferenceStore::SetInt(key, count + 1);
    return count;
}

// The play type is the one kept by the last LogSongStart, and empty before the first. The song
// order is always sent as 0.
std::vector<TrackingManager::Parameter> TrackingManager::SongParameters(const SongDataModel& song) const {
    return {
        {TrackingEventParameterName::SONG_NAME, song.SongNameDownload},
        {TrackingEventParameterName::SONG_UNLOCK_TYPE, PriceTypeName(song.Price.Type)},
        {TrackingEventParameterName::SONG_PLAY_TYPE, m_songPlayType},
        {TrackingEventParameterName::SONG_ORDER, std::int64_t{0}},
    };
}

void TrackingManager::LogSongStart(const SongDataModel& song, const std::string& songPlayType) {
    // Must come before SongParameters, which reads the kept play type; otherwise this event would
    // carry the previous song's.
    m_songPlayType = songPlayType;
    std::vector<Parameter> parameters = SongParameters(song);
    parameters.emplace_back(TrackingEventParameterName::CONNECTION, GetConnectStatus());
    parameters.emplace_back(TrackingEventParameterName::ACCUMULATED_COUNT,
                            NextAccumulatedCount(TrackingEventName::SONG_START, song.ID));
    LogEvent(TrackingEventName::SONG_START, parameters);
}

void TrackingManager::LogSongCompleted(const SongDataModel& song) {
    std::vector<Parameter> parameters = SongParameters(song);
    // Read when the event is logged, so a queued event reports the connection of that moment and
    // not of the later send.
    parameters.emplace_back(TrackingEventParameterName::CONNECTION, GetConnectStatus());
    parameters.emplace_back(TrackingEventParameterName::ACCUMULATED_COUNT,
                            NextAccumulatedCount(TrackingEventName::SONG_COMPLETED, song.ID));
    LogEvent(TrackingEventName::SONG_COMPLETED, parameters);
}

void TrackingManager::LogSongFail(const SongDataModel& song, std::int32_t songPercent, std::int32_t lastNoteID) {
    LogSongProgressEvent(TrackingEventName::SONG_FAIL, song, songPercent, lastNoteID);
}

void TrackingManager::LogSongEnd(const SongDataModel& song, std::int32_t songPercent, std::int32_t lastNoteID) {
    LogSongProgressEvent(TrackingEventName::SONG_END, song, songPercent, lastNoteID);
}

// The event name also serves as the counter's key, so fails and ends of one song are counted
// apart. The percent and last note are passed on as given, without a range check.
void TrackingManager::LogSongProgressEvent(const char* eventName, const SongDataModel& song,
                                           std::int32_t songPercent, std::int32_t lastNoteID) {
    std::vector<Parameter> parameters = SongParameters(song);
    parameters.emplace_back(TrackingEventParameterName::SONG_PROGRESS, songPercent);
    parameters.emplace_back(TrackingEventParameterName::SONG_LAST_NOTE, lastNoteID);
    parameters.emplace_back(TrackingEventParameterName::CONNECTION, GetConnectStatus());
    parameters.emplace_back(TrackingEventParameterName::ACCUMULATED_COUNT, NextAccumulatedCount(eventName, song.ID));
    LogEvent(eventName, parameters);
}

}  // namespace Quillfen
