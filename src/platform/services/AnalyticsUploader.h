#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsEventLog.h"

namespace Quillfen::Platform {

// Sends batches of stored events to the collector: POST <address>/analytics/batch with
// {"events":[...]}; the answer lists the ids the collector now holds, and only those are marked
// sent; ids it lists as "rejected" (events it can never store) are given up with a log line.
// Blocking: runs on the analytics service's sender thread (or a tool's).
class AnalyticsUploader {
public:
    struct Options {
        std::string Address;  // http or https, checked with NormalizeAddress
        std::size_t MaxEvents = 200;
        std::size_t MaxBytes = 512u << 10;
        std::chrono::milliseconds ConnectTimeout{5000};
        std::chrono::milliseconds Timeout{15000};
        // Set from another thread to abort a transfer in progress.
        const std::atomic<bool>* Stop = nullptr;
    };
    enum class Outcome { Nothing, Sent, Refused, TooLarge, TransferFailed, TimedOut, Aborted };
    struct Result {
        Outcome State = Outcome::Nothing;
        std::size_t Events = 0;    // events in the batch
        std::size_t Accepted = 0;  // of them, accepted by the collector
        long Status = 0;           // HTTP status when an answer came
        std::string Error;
    };

    // The address without a trailing slash, or none unless it is an http:// or https:// address
    // with a host and no spaces or control characters.
    static std::optional<std::string> NormalizeAddress(const std::string& address);

    // Sends the next batch of the log and marks what was accepted. A batch the collector finds
    // too large is halved next time; a single event it refuses as too large or malformed can never
    // be delivered and is marked as handled, with a log line, so it does not block the rest.
    static Result SendNext(AnalyticsEventLog& log, const Options& options);

    // The request body for stored event lines.
    static std::string Body(const std::vector<std::string>& lines);
};

}  // namespace Quillfen::Platform
