#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/SingletonMono.h"

namespace Quillfen {

struct SongDataModel;

// Analytics events. Every event is recorded in order; sending comes with the analytics service.
class TrackingManager : public SingletonMono<TrackingManager> {
public:
    using Parameter = std::pair<std::string, std::string>;
    struct LoggedEvent {
        std::string Name;
        std::vector<Parameter> Parameters;
    };

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const std::string& parameterValue);
    // One text parameter named "index".
    void LogEvent(const std::string& eventName, const std::string& parameterValue);
    void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    // "song_start" with the song set; keeps the play type for the song's later events. Numbers
    // travel as decimal text until parameters carry typed values.
    void LogSongStart(const SongDataModel& song, const std::string& songPlayType);
    // "song_fail" with the kept play type, the percent of the song's notes played and the notes
    // played.
    void LogSongFail(const SongDataModel& song, std::int32_t songPercent, std::int32_t lastNoteID);
    const std::string& SongPlayType() const { return m_songPlayType; }

    // "online" when the device has any network, else "offline".
    static std::string GetConnectStatus();

    const std::vector<LoggedEvent>& LoggedEvents() const { return m_logged; }

private:
    // The song's name, price type, the kept play type and the song order, as every song event
    // starts.
    std::vector<Parameter> SongParameters(const SongDataModel& song) const;
    // Reads the per-song running count of an event and stores it plus one.
    static std::int64_t NextAccumulatedCount(const std::string& eventName, std::int32_t songID);

    std::vector<LoggedEvent> m_logged;
    std::string m_songPlayType;
};

}  // namespace Quillfen
