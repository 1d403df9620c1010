#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsParameter.h"

namespace Quillfen::Platform {

// The analytics service: events, screen names and the user id go to the events log in the data
// folder ("analytics/events-N.jsonl", one JSON object per line: id, name, params, time in ms,
// session, user) and, when an analytics address is set, to the collector in batches.
//
// The calling thread only queues: a writer thread stores events and a sender thread sends what
// is stored, so no call made from the frame loop touches the disk or the network. Events queued
// before Start are stored once it runs. Stop (also run at exit) stores what is still queued.
class AnalyticsService {
public:
    struct Settings {
        std::filesystem::path Folder;  // empty: "analytics" in the data folder
        std::size_t RotateBytes = 1u << 20;
        // Empty: the stored address setting; "-": none.
        std::string Address;
        // A batch goes when this many events wait, or when the interval has passed since the last.
        std::size_t BatchEvents = 50;
        std::chrono::milliseconds SendInterval{30000};
        // After a failed send the next try waits this long, doubling up to the maximum.
        std::chrono::milliseconds RetryDelay{5000};
        std::chrono::milliseconds RetryDelayMax{300000};
        std::chrono::milliseconds ConnectTimeout{5000};
        std::chrono::milliseconds Timeout{15000};
    };

    // Starts the threads once per process (a second call does nothing and returns true). False
    // when the events folder cannot be used: events are then kept in memory only.
    static bool Start();
    static bool Start(const Settings& settings);
    static bool IsStarted();
    // Stores what is queued and stops both threads; a transfer in progress is aborted (its batch
    // stays unsent). Start may run again afterwards.
    static void Stop();

    // Any thread; cheap. Names and texts are stored as given, escaped as JSON.
    static void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters = {});
    // The same, stamped with a time of EventTime() taken when the event happened: an event held
    // back until the service is ready keeps the time the player did it.
    static void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters, std::int64_t timeMs);
    // The time an event logged now is stamped with, in ms since the epoch.
    static std::int64_t EventTime();
    // The time events are stamped with from now on, in ms since the epoch, instead of the system
    // clock; nullopt: the system clock again. A run on a virtual clock sets it every frame, so
    // that its events are as far apart as in play, not as the few seconds of wall time it took.
    static void SetEventClock(std::optional<std::int64_t> timeMs);
    // Recorded as the event "screen_view" with the parameter "screen_name".
    static void SetCurrentScreen(std::string screenName);
    // Carried by the events logged from now on; empty when nobody is signed in.
    static void SetUserId(std::string userId);
    // Random per process; part of every event id.
    static const std::string& SessionId();

    // The collector's address setting (kept in the preferences). Only http and https addresses
    // are taken; anything else is refused with a log line and false. Empty clears it.
    static bool SetAddress(const std::string& address);
    static std::string StoredAddress();
    // The address the running service sends to, empty when none.
    static std::string Address();

    // Blocks until every event queued before the call is stored, or the timeout passes.
    static bool Flush(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Stores what is queued, then has the sender go through everything stored now (however long
    // since the last batch); true when nothing is left unsent before the timeout.
    static bool SendPending(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    static std::size_t UnsentCount();

    // The stored line of one event (without newline), as the writer makes it.
    static std::string EventLine(std::string_view id, std::string_view name,
                                 const std::vector<AnalyticsParameter>& parameters, std::int64_t timeMs,
                                 std::string_view session, std::string_view user);
    // The folder the events are stored in.
    static std::filesystem::path EventsFolder();
};

}  // namespace Quillfen::Platform
