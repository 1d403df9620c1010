#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/SingletonMono.h"
#include "online/TrackingEventName.h"
#include "online/TrackingEventParameterName.h"
#include "online/TrackingEventParameterValue.h"
#include "platform/services/AnalyticsParameter.h"

namespace Quillfen {

struct SongDataModel;

// The one door for analytics events. Until the online services are ready, sends wait in a queue
// and go in logging order when OnlineInitSuccess arrives; afterwards each goes at once to the
// platform's analytics service.
class TrackingManager : public SingletonMono<TrackingManager> {
public:
    using Parameter = Platform::AnalyticsParameter;
    struct LoggedEvent {
        std::string Name;
        std::vector<Parameter> Parameters;
    };
    // The parameter name of the one-parameter form.
    static constexpr const char* INDEX = "index";

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const std::string& parameterValue);
    // One text parameter named "index".
    void LogEvent(const std::string& eventName, const std::string& parameterValue);
    void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    // "song_start" with the song set; keeps the play type for the song's later events.
    void LogSongStart(const SongDataModel& song, const std::string& songPlayType);
    // "song_completed" with the song set and the kept play type.
    void LogSongCompleted(const SongDataModel& song);
    // "song_fail" and "song_end": the song set with the percent of the song's notes played and
    // the notes played.
    void LogSongFail(const SongDataModel& song, std::int32_t songPercent, std::int32_t lastNoteID);
    void LogSongEnd(const SongDataModel& song, std::int32_t songPercent, std::int32_t lastNoteID);
    const std::string& SongPlayType() const { return m_songPlayType; }

    // Forwarded to the analytics service when it is ready, else dropped.
    void SetCurrentScreen(const std::string& screenName);

    // "online" when the device has any network, else "offline".
    static std::string GetConnectStatus();

    bool IsServiceReady() const { return m_isReady; }
    std::size_t QueuedCount() const { return m_queueActionOnline.size(); }
    // The last events logged in this run, queued or sent, oldest first (at most kLoggedKept).
    const std::deque<LoggedEvent>& LoggedEvents() const { return m_logged; }
    static constexpr std::size_t kLoggedKept = 256;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Sends the waiting events in order; from then on events go at once.
    void OnOnlineInitSuccess();
    void Send(const std::string& eventName, const std::vector<Parameter>& parameters);
    // The song's name, price type, the kept play type and the song order, as every song event
    // starts.
    std::vector<Parameter> SongParameters(const SongDataModel& song) const;
    void LogSongProgressEvent(const char* eventName, const SongDataModel& song, std::int32_t songPercent,
                              std::int32_t lastNoteID);
    // Reads the per-song running count of an event and stores it plus one.
    static std::int64_t NextAccumulatedCount(const std::string& eventName, std::int32_t songID);

    std::deque<std::function<void()>> m_queueActionOnline;
    std::string m_songPlayType;
    bool m_isReady = false;
    EventDispatcher::ListenerId m_onlineListener = 0;
    std::deque<LoggedEvent> m_logged;
};

}  // namespace Quillfen
