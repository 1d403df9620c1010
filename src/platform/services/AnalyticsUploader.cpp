/*
 * Posts batches of logged events to a collector over HTTP with libcurl and marks in the log what
 * the collector has dealt with. SendNext takes a batch from the log, Body wraps its lines in JSON,
 * and Post carries them out and brings back the HTTP status and the answer text. SendNext then
 * reads that answer to decide which ids to mark, whether to try again with a smaller batch, and
 * which outcome to report. A failed transfer marks nothing.
 */
#include "platform/services/AnalyticsUploader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"

namespace Quillfen::Platform {
namespace {

// 4u << 20 is 4,194,304 bytes, the most of an answer that is kept in memory.
constexpr std::size_t kMaxAnswerBytes = 4u << 20;

// Shared between Post and the two curl callbacks during one request. It lives on Post's stack,
// which is enough because the callbacks run only inside curl_easy_perform.
struct Transfer {
    std::string answer;
    bool tooLong = false;
    const std::atomic<bool>* stop = nullptr;
};

// curl may call this many times for one answer. Returning fewer bytes than were handed over makes
// curl end the transfer with a write error, so an answer over the limit reaches the caller as
// TransferFailed and never as a truncated text.
std::size_t WriteAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->answer.size() + bytes > kMaxAnswerBytes) {
        t->tooLong = true;
        return 0;
    }
    t->answer.append(data, bytes);
    return bytes;
}

// curl calls this during the transfer, also while no data moves. A non-zero return ends it with
// CURLE_ABORTED_BY_CALLBACK, which Post turns into Aborted. The flag is only read here, so later
// requests abort too until its owner clears it.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->stop != nullptr && t->stop->load() ? 1 : 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Sent means only that an HTTP answer came, whatever its status, so the caller must still check
// Status. In that case Error carries the answer's text; for other outcomes it holds the reason.
AnalyticsUploader::Result Post(const std::string& address, const std::string& body,
                               const AnalyticsUploader::Options& o) {
    static std::once_flag once;
    // curl's global set-up must come before the first handle; call_once makes a second thread wait
    // until it is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    AnalyticsUploader::Result result;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        result.State = AnalyticsUploader::Outcome::TransferFailed;
        result.Error = "no HTTP handle";
        return result;
    }
    Transfer transfer;
    transfer.stop = o.Stop;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const std::string url = address + "/analytics/batch";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as a plain 3xx status, which SendNext reports as Refused.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which matters because this runs on a sender
    // thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillfen/" QF_VERSION);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the data, so body must stay alive and unchanged
    // until curl_easy_perform returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.ConnectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.Timeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteAnswer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // Without this curl never calls Progress, and Stop would have no effect.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.Status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    if (code == CURLE_OK) {
        result.State = AnalyticsUploader::Outcome::Sent;
        result.Error = std::move(transfer.answer);  // the answer, read by the caller
        return result;
    }
    // The buffer was zeroed before the transfer, so an empty one means curl left no detail and the
    // general text for the code is used.
    result.Error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        result.State = AnalyticsUploader::Outcome::Aborted;
    else if (code == CURLE_OPERATION_TIMEDOUT)
        result.State = AnalyticsUploader::Outcome::TimedOut;
    else
        result.State = AnalyticsUploader::Outcome::TransferFailed;
    return result;
}

}  // namespace

std::optional<std::string> AnalyticsUploader::NormalizeAddress(const std::string& address) {
    // The lower-case copy serves only to recognise the scheme; the result keeps the letters as
    // typed.
    const std::string lower = Lower(address);
    std::size_t hostStart = 0;
    if (lower.starts_with("http://"))
        hostStart = 7;
    else if (lower.starts_with("https://"))
        hostStart = 8;
    else
        return std::nullopt;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    // Trimming stops at hostStart, so a bare scheme keeps its own two slashes and is then refused
    // for its empty host.
    std::string result = address;
    while (result.size() > hostStart && result.back() == '/') result.pop_back();
    const std::size_t hostEnd = result.find_first_of("/?#", hostStart);
    const std::string host = result.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // A port without a host and a user name before the host are refused; an '@' later in the path
    // is allowed.
    if (host.empty() || host.front() == ':' || host.find('@') != std::string::npos) return std::nullopt;
    if (hostEnd != std::string::npos && result[hostEnd] != '/') return std::nullopt;
    return result;
}

std::string AnalyticsUploader::Body(const std::vector<std::string>& lines) {
    // The fixed text takes 13 bytes and each line at most one comma, so one allocation is enough:
    // two lines of 10 bytes reserve 38 and use 34. Lines go in unescaped, so each must already be
    // a complete JSON value.
    std::size_t size = 16;
    for (const auto& line : lines) size += line.size() + 1;
    std::string body;
    body.reserve(size);
    body += "{\"events\":[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) body += ',';
        body += lines[i];
    }
    body += "]}";
    return body;
}

AnalyticsUploader::Result AnalyticsUploader::SendNext(AnalyticsEventLog& log, const Options& options) {
    // A limit of 0 is raised to 1. Halving below changes only this local value, so the next call
    // starts from options.MaxEvents again.
    std::size_t maxEvents = std::max<std::size_t>(options.MaxEvents, 1);
    while (true) {
        AnalyticsEventLog::Batch batch = log.NextBatch(maxEvents, options.MaxBytes);
        Result result;
        if (batch.Empty()) return result;
        result = Post(options.Address, Body(batch.Lines), options);
        result.Events = batch.Lines.size();
        if (result.State != Outcome::Sent) return result;
        const std::string answer = std::move(result.Error);
        result.Error.clear();
        if (result.Status == 413 || result.Status == 400) {
            if (batch.Lines.size() > 1) {
                // Halves the size actually sent, not the limit, since MaxBytes may have kept the
                // batch smaller. A refused batch of 200 is followed by 100, 50, 25, 12, 6, 3 and 1
                // until one gets through.
                maxEvents = batch.Lines.size() / 2;
                continue;
            }
            Log::Error("analytics: the collector refuses event " + batch.Ids.front() + " (HTTP " +
                       std::to_string(result.Status) + "); it is dropped");
            log.MarkAccepted(batch.Ids);
            result.State = Outcome::TooLarge;
            return result;
        }
        if (result.Status != 200) {
            result.State = Outcome::Refused;
            result.Error = "HTTP " + std::to_string(result.Status);
            return result;
        }
        const JsonDocument doc = JsonDocument::Parse(answer);
        const JsonView accepted = doc.Ok() && doc.Root().IsObject() ? doc.Root().Find("accepted") : JsonView();
        if (!accepted.IsArray()) {
            result.State = Outcome::Refused;
            result.Error = "the collector's answer lists no accepted events";
            return result;
        }
        // Only ids of this batch count: anything else in the answer is not ours to mark.
        const std::set<std::string> sent(batch.Ids.begin(), batch.Ids.end());
        // Sorted and made unique below, because an id the collector repeats would otherwise count
        // twice in Accepted.
        std::vector<std::string> marked;
        for (std::size_t i = 0; i < accepted.Size(); ++i) {
            const JsonView id = accepted.At(i);
            if (id.IsString() && sent.contains(std::string(id.AsString()))) marked.emplace_back(id.AsString());
        }
        std::sort(marked.begin(), marked.end());
        marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
        result.Accepted = marked.size();
        // Events the collector names as never storable are given up, or they would go again forever.
        const JsonView rejected = doc.Root().Find("rejected");
        std::size_t dropped = 0;
        for (std::size_t i = 0; rejected.IsArray() && i < rejected.Size(); ++i) {
            const JsonView id = rejected.At(i);
            if (!id.IsString() || !sent.contains(std::string(id.AsString()))) continue;
            // An id in both lists stays accepted, and a repeated rejected id is dropped once,
            // since each is added to marked as it is handled.
            if (std::find(marked.begin(), marked.end(), id.AsString()) != marked.end()) continue;
            Log::Error("analytics: the collector rejects event " + std::string(id.AsString()) + "; it is dropped");
            marked.emplace_back(id.AsString());
            ++dropped;
        }
        log.MarkAccepted(marked);
        // With 5 events, 3 accepted and 1 rejected, 4 < 5 gives Refused although those 4 have been
        // marked. With 4 accepted and 1 rejected the outcome stays Sent.
        if (result.Accepted + dropped < result.Events) {
            result.State = Outcome::Refused;
            result.Error = std::to_string(result.Events - result.Accepted) + " events not accepted";
        }
        return result;
    }
}

}  // namespace Quillfen::Platform
