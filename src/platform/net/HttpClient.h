#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quillfen::Platform {

// HTTP GET on libcurl's multi interface, driven by the frame loop: Poll() does the pending
// socket work without blocking and then delivers progress and completions, so every callback
// runs on the thread that polls (the main thread). Callbacks may start, abort or poll other
// requests; they never run inside libcurl.
//
// TLS peers and host names are always verified; only http and https are used, also for
// redirects. While the device is offline (NetworkReachability) a request fails at once as a
// TransferError without touching the network. A client belongs to the thread that polls it.
class HttpClient {
public:
    enum class State {
        Success,        // the server answered with a 2xx status; Body holds the whole body
        HttpError,      // the server answered with another status (Status)
        TransferError,  // no answer or a broken one: refused, reset, DNS, TLS, too many redirects,
                        // body over the limit, offline, no connection within the connect time-out,
                        // or a stall (no byte for StallTimeout)
        TimedOut,       // connected, but the whole transfer took longer than the time-out
        Aborted,        // Abort() was called before the completion was delivered
    };

    struct Options {
        std::chrono::milliseconds ConnectTimeout{10000};
        std::chrono::milliseconds Timeout{120000};  // whole transfer, connection included; 0: none
        // A connected transfer that receives no byte (header or body) for this long has broken
        // down, however long the whole transfer may take; 0: no limit.
        std::chrono::milliseconds StallTimeout{15000};
        std::size_t MaxBodyBytes = 64u << 20;  // larger bodies fail as TransferError
        bool FollowRedirects = true;
        int MaxRedirects = 5;
    };

    struct Response {
        State Result = State::TransferError;
        long Status = 0;    // HTTP status of the last answer, 0 when none arrived
        std::string Body;   // complete body on Success and HttpError, empty otherwise
        std::string Error;  // what went wrong, empty on Success
        bool BodyTooLarge = false;
    };

    // A request other than a plain GET: the online service's reads and writes.
    struct Call {
        std::string Method = "GET";  // GET, POST, PUT, DELETE
        std::string Url;
        std::vector<std::string> Headers;  // "Name: value"
        std::string Body;                  // sent as is (POST and PUT)
    };

    using RequestId = std::uint64_t;
    using Completion = std::function<void(const Response&)>;
    // Bytes received so far and the expected total (0 when the server did not say).
    using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

    HttpClient();
    ~HttpClient();  // drops pending requests without calling them back
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process's client, polled by the frame loop.
    static HttpClient& Instance();

    // Starts a GET; the completion is called exactly once from a later Poll(). Returns the
    // request's id (never 0).
    RequestId Get(const std::string& url, const Options& options, Completion completion,
                  Progress progress = {});
    // Starts any request; the completion is called exactly once from a later Poll(), as for Get.
    RequestId Send(const Call& call, const Options& options, Completion completion);
    // Stops the request; its completion (State Aborted, no body) comes with the next Poll().
    // False when the id is unknown or its completion was already delivered.
    bool Abort(RequestId id);

    static const char* StateName(State state);

    // Never blocks.
    void Poll();
    // Blocks until some transfer has news or maxWait passes; for tools and tests, not frames.
    void WaitForActivity(std::chrono::milliseconds maxWait);
    // Requests whose completion has not been delivered yet.
    std::size_t PendingCount() const;

    // For command-line tools: runs one GET to completion on a private client. A request still
    // running at the deadline is aborted and reported as Aborted.
    static Response GetBlocking(const std::string& url, const Options& options,
                                std::chrono::milliseconds deadline, Progress progress = {});

    static Response SendBlocking(const Call& call, const Options& options,
                                 std::chrono::milliseconds deadline);

    // One transfer's state; opaque outside the client.
    struct Request;

private:
    RequestId Start(const Call& call, const Options& options, Completion completion, Progress progress);
    static Response RunBlocking(const Call& call, const Options& options,
                                std::chrono::milliseconds deadline, Progress progress);
    void Release(Request& request);
    void Finish(Request& request, int curlCode);
    Request* Find(RequestId id);
    void DeliverProgress(const std::vector<RequestId>& ids);
    void DeliverCompletions(const std::vector<RequestId>& ids);

    void* m_multi = nullptr;  // CURLM*, kept out of this header
    RequestId m_nextId = 1;
    std::map<RequestId, std::unique_ptr<Request>> m_requests;
    bool m_polling = false;
};

}  // namespace Quillfen::Platform
