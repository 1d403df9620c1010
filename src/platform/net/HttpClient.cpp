/*
 * Runs HTTP transfers through libcurl's multi interface without a thread of its own. Starting a
 * request only registers it under an id, and Poll then moves data, turns ended transfers into
 * responses and calls the callbacks. Failures at the start and aborts are also stored as results,
 * so completions are called from Poll alone. The blocking calls drive a private client in a loop
 * until their request completes or a deadline passes.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "platform/net/NetworkReachability.h"

namespace Quillfen::Platform {

// State of one request from Start until its completion is delivered. libcurl holds raw pointers to
// the object and to its buffers, so it must keep its address while Easy is set, and the map stores
// it by unique_ptr for that reason.
struct HttpClient::Request {
    RequestId Id = 0;
    // Set only while the handle belongs to the multi handle. It is null before a successful start
    // and after Release.
    CURL* Easy = nullptr;
    Options Opts;
    Completion OnComplete;
    Progress OnProgress;
    std::string Body;
    bool TooLarge = false;
    // This flag and TooLarge record why the client itself ended a transfer, and Finish looks at
    // them before curl's code.
    bool Stalled = false;
    std::chrono::steady_clock::time_point LastByte;  // when the last header or body byte arrived
    // Expected body size, 0 while unknown. Reported is the byte count last passed to the progress
    // callback.
    std::uint64_t Total = 0;
    std::uint64_t Reported = 0;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::string SendBody;                // libcurl reads it during the transfer
    curl_slist* HeaderList = nullptr;
    std::optional<Response> Result;  // set when finished, delivered by the next Poll
};

namespace {

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

// Collects body bytes up to the limit. With a limit of 100 and 90 bytes held, 10 more are accepted
// and 20 are refused.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<HttpClient::Request*>(user);
    const std::size_t n = size * count;
    if (request->Body.size() + n > request->Opts.MaxBodyBytes) {
        // Returning short makes libcurl fail the transfer; nothing partial is kept.
        request->TooLarge = true;
        return 0;
    }
    request->Body.append(data, n);
    request->LastByte = std::chrono::steady_clock::now();
    return n;
}

// Header lines count as activity for the stall check. The full size must be returned, or libcurl
// fails the transfer.
std::size_t SeeHeader(char*, std::size_t size, std::size_t count, void* user) {
    static_cast<HttpClient::Request*>(user)->LastByte = std::chrono::steady_clock::now();
    return size * count;
}

// curl gives -1 when the length is unknown, and Total then keeps its value. It also keeps it once
// Easy is null, so Finish calls this before releasing the handle.
void UpdateTotal(HttpClient::Request& request) {
    curl_off_t length = -1;
    if (request.Easy != nullptr &&
        curl_easy_getinfo(request.Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0)
        request.Total = static_cast<std::uint64_t>(length);
}

HttpClient::Response Failed(HttpClient::State state, std::string error) {
    HttpClient::Response response;
    response.Result = state;
    response.Error = std::move(error);
    return response;
}

// Negative durations become 0, which libcurl reads as no limit for the whole transfer, as its
// default for connecting, and as no waiting in a poll.
long Millis(std::chrono::milliseconds ms) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(0, ms.count()));
}

bool ConfigureMethod(CURL* easy, const HttpClient::Call& call, HttpClient::Request& request) {
    for (const std::string& header : call.Headers) {
        curl_slist* list = curl_slist_append(request.HeaderList, header.c_str());
        // A failed append leaves the old list intact, and HeaderList still points to it, so it
        // gets freed.
        if (list == nullptr) return false;
        request.HeaderList = list;
    }
    bool ok = request.HeaderList == nullptr ||
              curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.HeaderList) == CURLE_OK;
    if (call.Method == "GET") return ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    if (call.Method == "POST" || call.Method == "PUT" || call.Method == "DELETE") {
        // POSTFIELDS stores only the pointer, so the body is copied into the request, which
        // outlives the transfer.
        request.SendBody = call.Body;
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.SendBody.data()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(request.SendBody.size())) == CURLE_OK;
        // POSTFIELDS already selects POST. For the others only the method word is replaced.
        if (call.Method != "POST")
            ok = ok && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, call.Method.c_str()) == CURLE_OK;
        return ok;
    }
    // Method names are matched exactly, so "get" or "PATCH" ends as a failed set-up.
    return false;
}

// Stops at the first option that fails, and the caller then gives up the transfer. The request
// pointer is registered for both callbacks and as private data, which is how Poll gets from a curl
// handle back to its request.
bool Configure(CURL* easy, const HttpClient::Call& call, HttpClient::Request& request) {
    const HttpClient::Options& o = request.Opts;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, call.Url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects are held to the same two protocols, so a server cannot send the client to another
    // scheme.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && ConfigureMethod(easy, call, request);
    // Stops libcurl from using signals for time-outs, which matters in a program with several
    // threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    // The value 2 requires the certificate to match the host name.
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillfen/" QF_VERSION) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(o.ConnectTimeout)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(o.Timeout)) == CURLE_OK;
    // Lets curl refuse a body whose announced length is too large before reading it. WriteBody
    // covers bodies without an announced length.
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.MaxBodyBytes)) ==
                   CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.FollowRedirects ? 1L : 0L) == CURLE_OK;
    // A negative count would mean unlimited redirects to libcurl, so it is raised to 0.
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.MaxRedirects))) ==
                   CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &SeeHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.ErrorBuffer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &request) == CURLE_OK;
    return ok;
}

}  // namespace

HttpClient::HttpClient() {
    static std::once_flag once;
    // Blocking calls create further clients, possibly on several threads, while the global set-up
    // must run once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

// Easy handles have to leave the multi handle before it is cleaned up. Requests still pending are
// dropped without calling their completions.
HttpClient::~HttpClient() {
    for (auto& [id, request] : m_requests) Release(*request);
    curl_multi_cleanup(Multi(m_multi));
}

HttpClient& HttpClient::Instance() {
    static HttpClient client;
    return client;
}

HttpClient::Request* HttpClient::Find(RequestId id) {
    auto it = m_requests.find(id);
    return it == m_requests.end() ? nullptr : it->second.get();
}

// Frees the curl side of a request and can be called again, since the pointers are cleared. The
// handle goes first, because it refers to the header list and the send body until it is removed
// and cleaned up.
void HttpClient::Release(Request& request) {
    if (request.Easy != nullptr) {
        curl_multi_remove_handle(Multi(m_multi), request.Easy);
        curl_easy_cleanup(request.Easy);
        request.Easy = nullptr;
    }
    if (request.HeaderList != nullptr) {
        curl_slist_free_all(request.HeaderList);
        request.HeaderList = nullptr;
    }
    request.SendBody.clear();
}

HttpClient::RequestId HttpClient::Get(const std::string& url, const Options& options, Completion completion,
                                      Progress progress) {
    Call call;
    call.Url = url;
    return Start(call, options, std::move(completion), std::move(progress));
}

HttpClient::RequestId HttpClient::Send(const Call& call, const Options& options, Completion completion) {
    return Start(call, options, std::move(completion), {});
}

// Returns an id in every case and never calls back from here. A start that fails stores its
// result, and the next Poll delivers it.
HttpClient::RequestId HttpClient::Start(const Call& call, const Options& options, Completion completion,
                                        Progress progress) {
    auto request = std::make_unique<Request>();
    request->Id = m_nextId++;
    request->Opts = options;
    request->OnComplete = std::move(completion);
    request->OnProgress = std::move(progress);
    const RequestId id = request->Id;
    Request& r = *request;
    // Registered before anything can fail, so that Poll finds the failures too. The reference r
    // stays valid because the map takes over only the pointer.
    m_requests.emplace(id, std::move(request));

    if (!NetworkReachability::IsReachable()) {
        r.Result = Failed(State::TransferError, "offline");
        return id;
    }
    CURL* easy = m_multi != nullptr ? curl_easy_init() : nullptr;
    if (easy == nullptr) {
        r.Result = Failed(State::TransferError, "cannot start a transfer");
        return id;
    }
    if (!Configure(easy, call, r) || curl_multi_add_handle(Multi(m_multi), easy) != CURLM_OK) {
        // The handle never joined the multi handle and Easy is still null, so it is cleaned up
        // directly and not through Release.
        curl_easy_cleanup(easy);
        if (r.HeaderList != nullptr) curl_slist_free_all(r.HeaderList);
        r.HeaderList = nullptr;
        r.Result = Failed(State::TransferError, "cannot set up the transfer");
        return id;
    }
    r.Easy = easy;
    r.LastByte = std::chrono::steady_clock::now();
    return id;
}

// Turns the end of a transfer into the stored result. Whatever is needed from the curl handle is
// read before Release destroys it.
void HttpClient::Finish(Request& request, int curlCode) {
    UpdateTotal(request);
    Response response;
    const auto code = static_cast<CURLcode>(curlCode);
    curl_easy_getinfo(request.Easy, CURLINFO_RESPONSE_CODE, &response.Status);
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(request.Easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    const std::string detail =
        request.ErrorBuffer[0] != '\0' ? request.ErrorBuffer : curl_easy_strerror(code);

    // Tested first, because Poll passes a time-out code for a stall, which would otherwise be
    // reported as TimedOut or as a plain transfer error.
    if (request.Stalled) {
        response.Result = State::TransferError;
        response.Error =
            "the transfer stalled: no data for " + std::to_string(request.Opts.StallTimeout.count()) + " ms";
    } else if (request.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.Result = State::TransferError;
        response.BodyTooLarge = true;
        response.Error = "body larger than " + std::to_string(request.Opts.MaxBodyBytes) + " bytes";
    } else if (code == CURLE_OK) {
        // Only 2xx is a success. Other statuses, such as 404 or a redirect that was not followed,
        // give HttpError but keep the body.
        const bool ok = response.Status >= 200 && response.Status < 300;
        response.Result = ok ? State::Success : State::HttpError;
        response.Body = std::move(request.Body);
        if (!ok) response.Error = "HTTP status " + std::to_string(response.Status);
    } else if (code == CURLE_OPERATION_TIMEDOUT && pretransfer > 0) {
        response.Result = State::TimedOut;
        response.Error = detail;
    } else {
        // Includes a connection that did not come up within the connect time-out: as far as
        // the caller is concerned the server was not reachable.
        response.Result = State::TransferError;
        response.Error = detail;
    }
    request.Body.clear();
    Release(request);
    request.Result = std::move(response);
}

// Stops the transfer at once, but the completion still runs in a later delivery, with state
// Aborted. A result that is finished and not yet delivered is replaced. Returns false for an id
// that is unknown or already being delivered.
bool HttpClient::Abort(RequestId id) {
    Request* request = Find(id);
    if (request == nullptr) return false;
    Release(*request);
    request->Body.clear();
    request->Result = Failed(State::Aborted, "aborted");
    return true;
}

// Works in a fixed order: move data, finish ended transfers, end stalled ones, then report
// progress and last call the completions. The final progress report thus comes before the
// completion of the same request.
void HttpClient::Poll() {
    // A callback that polls again would deliver behind the outer loop's back.
    if (m_polling) return;
    m_polling = true;
    if (m_multi != nullptr) {
        int running = 0;
        curl_multi_perform(Multi(m_multi), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(m_multi), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Request* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            // The result code is passed by value because Finish removes the handle, after which
            // the message is no longer valid.
            if (request != nullptr) Finish(*request, message->data.result);
        }
        // Only a connected transfer stalls: before that the connect time-out is the limit.
        const auto now = std::chrono::steady_clock::now();
        for (auto& [id, request] : m_requests) {
            if (request->Easy == nullptr || request->Result || request->Opts.StallTimeout.count() <= 0)
                continue;
            curl_off_t connected = 0;
            curl_easy_getinfo(request->Easy, CURLINFO_CONNECT_TIME_T, &connected);
            if (connected == 0) {
                // Restarts the stall clock until the connection is up, so time spent connecting
                // does not count.
                request->LastByte = now;
                continue;
            }
            if (now - request->LastByte < request->Opts.StallTimeout) continue;
            request->Stalled = true;
            Finish(*request, CURLE_OPERATION_TIMEDOUT);
        }
    }
    // Callbacks may start or abort requests and so change the map. Delivery walks this copy of the
    // ids and looks each one up again, and requests started by a callback wait for the next Poll.
    std::vector<RequestId> ids;
    ids.reserve(m_requests.size());
    for (const auto& [id, request] : m_requests) ids.push_back(id);
    DeliverProgress(ids);
    DeliverCompletions(ids);
    m_polling = false;
}

void HttpClient::DeliverProgress(const std::vector<RequestId>& ids) {
    for (RequestId id : ids) {
        Request* request = Find(id);
        if (request == nullptr || !request->OnProgress) continue;
        if (request->Result && request->Result->Result == State::Aborted) continue;
        UpdateTotal(*request);
        // Finish moves the body into the result, so the count has to be read there once a result
        // exists. Failed transfers have an empty body and report nothing more.
        const std::uint64_t received =
            request->Result ? request->Result->Body.size() : static_cast<std::uint64_t>(request->Body.size());
        // Calls back only when the count has grown since the last report.
        if (received <= request->Reported) continue;
        request->Reported = received;
        Progress progress = request->OnProgress;  // the callback may abort this request
        progress(received, request->Total);
    }
}

void HttpClient::DeliverCompletions(const std::vector<RequestId>& ids) {
    for (RequestId id : ids) {
        auto it = m_requests.find(id);
        if (it == m_requests.end() || !it->second->Result) continue;
        // The request is taken out of the map before the callback, which may then start others
        // freely. Inside it, this id is already unknown to Abort and PendingCount no longer counts
        // it.
        std::unique_ptr<Request> request = std::move(it->second);
        m_requests.erase(it);
        if (request->OnComplete) request->OnComplete(*request->Result);
    }
}

// Sleeps until a socket has activity or maxWait is over. It moves no data itself, so Poll must
// follow.
void HttpClient::WaitForActivity(std::chrono::milliseconds maxWait) {
    bool running = false;
    for (const auto& [id, request] : m_requests) {
        if (request->Result) return;  // something to deliver already
        running = running || request->Easy != nullptr;
    }
    // curl_multi_poll would wait the full time even with no transfer to watch.
    if (!running || m_multi == nullptr) return;
    curl_multi_poll(Multi(m_multi), nullptr, 0, static_cast<int>(Millis(maxWait)), nullptr);
}

const char* HttpClient::StateName(State state) {
    switch (state) {
        case State::Success:
            return "Success";
        case State::HttpError:
            return "HttpError";
        case State::TransferError:
            return "TransferError";
        case State::TimedOut:
            return "TimedOut";
        case State::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

// Includes requests that have finished but are not yet delivered.
std::size_t HttpClient::PendingCount() const {
    return m_requests.size();
}

HttpClient::Response HttpClient::GetBlocking(const std::string& url, const Options& options,
                                             std::chrono::milliseconds deadline, Progress progress) {
    Call call;
    call.Url = url;
    return RunBlocking(call, options, deadline, std::move(progress));
}

HttpClient::Response HttpClient::SendBlocking(const Call& call, const Options& options,
                                              std::chrono::milliseconds deadline) {
    return RunBlocking(call, options, deadline, {});
}

// Uses a client of its own, so waiting here does not run callbacks of requests in the shared one.
// The deadline applies on top of the time-outs in the options, and whichever comes first ends the
// call.
HttpClient::Response HttpClient::RunBlocking(const Call& call, const Options& options,
                                             std::chrono::milliseconds deadline, Progress progress) {
    HttpClient client;
    Response result;
    bool done = false;
    const RequestId id = client.Start(
        call, options,
        [&](const Response& response) {
            result = response;
            done = true;
        },
        std::move(progress));
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done && std::chrono::steady_clock::now() < end) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // With 350 ms left it waits at most 100 ms, and with less than 1 ms left it waits 1 ms
        // rather than spinning.
        client.WaitForActivity(
            std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(100)));
        client.Poll();
    }
    if (!done) {
        // The abort stores a result and the extra Poll delivers it, so a missed deadline returns
        // state Aborted.
        client.Abort(id);
        client.Poll();
    }
    return result;
}

}  // namespace Quillfen::Platform
