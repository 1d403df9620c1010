#include "online/TrackingManager.h"

#include "data/SongDataModel.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen {

void TrackingManager::LogEvent(const std::string& eventName) {
    LogEvent(eventName, std::vector<Parameter>{});
}

void TrackingManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                               const std::string& parameterValue) {
    LogEvent(eventName, std::vector<Parameter>{{parameterName, parameterValue}});
}

void TrackingManager::LogEvent(const std::string& eventName, const std::string& parameterValue) {
    LogEvent(eventName, "index", parameterValue);
}

void TrackingManager::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    m_logged.push_back(LoggedEvent{eventName, parameters});
}

namespace {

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
    return Platform::NetworkReachability::IsReachable() ? "online" : "offline";
}

std::int64_t TrackingManager::NextAccumulatedCount(const std::string& eventName, std::int32_t songID) {
    const std::string key = eventName + "_" + std::to_string(songID);
    const int count = Platform::PreferenceStore::GetInt(key, 0);
    Platform::PreferenceStore::SetInt(key, count + 1);
    return count;
}

std::vector<TrackingManager::Parameter> TrackingManager::SongParameters(const SongDataModel& song) const {
    return {
        {"song_name", song.SongNameDownload},
        {"song_unlock_type", PriceTypeName(song.Price.Type)},
        {"song_play_type", m_songPlayType},
        {"song_order", "0"},
    };
}

void TrackingManager::LogSongStart(const SongDataModel& song, const std::string& songPlayType) {
    m_songPlayType = songPlayType;
    const std::string event = "song_start";
    std::vector<Parameter> parameters = SongParameters(song);
    parameters.push_back({"connection", GetConnectStatus()});
    parameters.push_back({"accumulated_count", std::to_string(NextAccumulatedCount(event, song.ID))});
    LogEvent(event, parameters);
}

void TrackingManager::LogSongFail(const SongDataModel& song, std::int32_t songPercent,
                                  std::int32_t lastNoteID) {
    const std::string event = "song_fail";
    std::vector<Parameter> parameters = SongParameters(song);
    parameters.push_back({"song_progress", std::to_string(songPercent)});
    parameters.push_back({"song_last_note", std::to_string(lastNoteID)});
    parameters.push_back({"connection", GetConnectStatus()});
    parameters.push_back({"accumulated_count", std::to_string(NextAccumulatedCount(event, song.ID))});
    LogEvent(event, parameters);
}

}  // namespace Quillfen
