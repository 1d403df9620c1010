/*
 * Starts Chromium as a child process and exchanges JSON messages with it over two pipes, so that
 * tests can drive one page. Start() must succeed before the page methods are used: it forks the
 * browser, creates a page and stores the session id that later commands carry. Call() pairs a
 * command with its answer by id, and the events it reads meanwhile go through Note() into
 * m_events, where WaitForEvent() finds them. Everything runs on the caller's thread, so messages
 * are read only while a call is waiting for something. Failures in this exchange leave their
 * reason in m_error.
 */
#include "service/HeadlessBrowser.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/json/JsonWriter.h"
#include "platform/storage/DataFolder.h"
#include "service/JsonCopy.h"

namespace QuillfenTest {
namespace {

using Quillfen::Platform::JsonDocument;
using Clock = std::chrono::steady_clock;
// Bounds one Call() or one wait for a load, not a whole operation: Navigate() does both in turn
// and so can take up to 120 seconds.
constexpr auto kTimeout = std::chrono::seconds(60);

// The result includes the surrounding quotes, so callers paste it straight after a colon in
// hand-built JSON.
std::string Quoted(const std::string& text) {
    std::string out;
    Quillfen::Platform::JsonWriter::AppendEscaped(out, text);
    return out;
}

}  // namespace

std::string HeadlessBrowser::Executable() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(path, X_OK) == 0) return path;
    return {};
}

HeadlessBrowser::HeadlessBrowser() {
    m_profile = Quillfen::Platform::DataFolder::Path() / "browser-profile";
}

// Closes only what Start() got as far as opening. The process is killed and then reaped with
// waitpid, since a killed child that is not waited for stays behind as a zombie.
HeadlessBrowser::~HeadlessBrowser() {
    if (m_toBrowser >= 0) ::close(m_toBrowser);
    if (m_fromBrowser >= 0) ::close(m_fromBrowser);
    // The test also covers a failed fork: kill() with a pid of -1 would signal every process this
    // user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool HeadlessBrowser::Start() {
    const std::string program = Executable();
    if (program.empty()) {
        m_error = "no chromium";
        return false;
    }
    int commands[2], answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
        m_error = "no pipes";
        return false;
    }
    // Built before the fork so that the child only has to take its c_str() for the argument list.
    const std::string profile = "--user-data-dir=" + m_profile.string();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The browser reads commands on 3 and answers on 4.
        ::dup2(commands[0], 3);
        ::dup2(answers[1], 4);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // Chromium takes its commands from descriptor 3 and answers on 4 because of
        // --remote-debugging-pipe. The list must end in nullptr for execv, which returns only on
        // failure; the child then leaves through _exit so that it does not run the test program's
        // exit handlers.
        const char* argv[] = {program.c_str(), "--headless", "--disable-gpu", "--no-sandbox",
                              "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                              "--disable-extensions", "--disable-background-networking", "--disable-sync",
                              "--mute-audio", "--hide-scrollbars", "--font-render-hinting=none", "--disable-dev-shm-usage",
                              profile.c_str(),
                              "about:blank", nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    // The parent has closed the child's ends by now, so a browser that exits shows up as end of
    // file in ReadMessage(). The remaining ends are stored before the fork result is checked,
    // which lets the destructor close them in either case.
    m_toBrowser = commands[1];
    m_fromBrowser = answers[0];
    if (m_pid < 0) {
        m_error = "cannot start " + program;
        return false;
    }
    // These first two commands go to the browser itself, hence onPage is false: there is no
    // session until the attach has answered.
    const auto target = Call("Target.createTarget", R"({"url":"about:blank"})", false);
    if (!target) return false;
    const JsonDocument t = JsonDocument::Parse(*target);
    const std::string targetId(t.Root().Find("targetId").AsString());
    const auto attached =
        Call("Target.attachToTarget", R"({"targetId":)" + Quoted(targetId) + R"(,"flatten":true})", false);
    if (!attached) return false;
    // With "flatten" set, page messages travel over the same pipe and are told apart by this id,
    // which Send() adds to page commands from here on.
    m_session = std::string(JsonDocument::Parse(*attached).Root().Find("sessionId").AsString());
    // Page.enable turns on the page events; without it neither the load event nor the dialog event
    // would arrive, and the waits for a load would run into their deadline.
    return Call("Page.enable", "{}").has_value() && Call("Runtime.enable", "{}").has_value();
}

// Records an event's method name for WaitForEvent(). Messages without a method, such as late
// answers to commands, are ignored.
void HeadlessBrowser::Note(const JsonDocument& message) {
    const auto method = message.Root().Find("method");
    if (!method.IsString()) return;
    const std::string name(method.AsString());
    if (name == "Page.javascriptDialogOpening") {
        ++m_dialogs;
        // An open dialog blocks the page's scripts, so it is accepted at once. This has to be
        // Send() and not Call(): Note() runs inside the read loop of a waiting Call(), and a
        // nested one would swallow the outer answer. The dialog command's own answer is later
        // dropped because its id matches nobody.
        Send("Page.handleJavaScriptDialog", R"({"accept":true})");
    }
    m_events.push_back(name);
}

// Returns the next NUL-terminated message. One read may bring half a message or several, so the
// bytes after the NUL stay in m_buffer for the next call. A message already buffered is returned
// even when the deadline has passed.
std::optional<JsonDocument> HeadlessBrowser::ReadMessage(Clock::time_point deadline) {
    while (true) {
        const std::size_t end = m_buffer.find('\0');
        if (end != std::string::npos) {
            JsonDocument doc = JsonDocument::Parse(std::string_view(m_buffer).substr(0, end));
            m_buffer.erase(0, end + 1);
            return doc;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_error = "the browser did not answer in time";
            return std::nullopt;
        }
        pollfd p{m_fromBrowser, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the remaining time is
        // worked out again.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(m_fromBrowser, chunk, sizeof chunk);
        if (n <= 0) {
            m_error = "the browser closed its pipe";
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Params must already be JSON text, as it is inserted unescaped. The first command after
// construction gets id 1, and ids are not reused.
int HeadlessBrowser::Send(const std::string& method, const std::string& params, bool onPage) {
    const int id = m_nextId++;
    std::string message = R"({"id":)" + std::to_string(id) + R"(,"method":)" + Quoted(method) + R"(,"params":)" + params;
    if (onPage && !m_session.empty()) message += R"(,"sessionId":)" + Quoted(m_session);
    message += "}";
    message.push_back('\0');
    // A pipe may accept only part of a long message, so writing goes on from the first unsent
    // byte.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::write(m_toBrowser, message.data() + sent, message.size() - sent);
        if (n <= 0) {
            m_error = "cannot write to the browser";
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return id;
}

std::optional<std::string> HeadlessBrowser::Call(const std::string& method, const std::string& params, bool onPage) {
    const int id = Send(method, params, onPage);
    if (id < 0) return std::nullopt;
    // Set once for the whole wait, so a stream of events cannot extend it.
    const auto deadline = Clock::now() + kTimeout;
    while (true) {
        auto doc = ReadMessage(deadline);
        if (!doc) return std::nullopt;
        std::int64_t answered = 0;
        if (!doc->Root().Find("id").GetInt64(answered)) {
            Note(*doc);
            continue;
        }
        // An answer to a command nobody waits for, such as the one Note() sends for a dialog.
        if (answered != id) continue;
        if (doc->Root().Find("error").IsValid()) {
            m_error = method + ": " + Quillfen::Service::JsonCopy::ToText(doc->Root().Find("error"));
            return std::nullopt;
        }
        return Quillfen::Service::JsonCopy::ToText(doc->Root().Find("result"));
    }
}

bool HeadlessBrowser::WaitForEvent(const std::string& method, Clock::time_point deadline) {
    while (true) {
        const auto seen = std::find(m_events.begin(), m_events.end(), method);
        if (seen != m_events.end()) {
            // Drops the match and all that came before it: with A, load, B recorded, waiting for
            // load leaves B.
            m_events.erase(m_events.begin(), seen + 1);
            return true;
        }
        auto doc = ReadMessage(deadline);
        if (!doc) return false;
        Note(*doc);
    }
}

bool HeadlessBrowser::Resize(int width, int height) {
    // A width of 599 counts as a phone, 600 does not.
    const bool phone = width < 600;
    return Call("Emulation.setDeviceMetricsOverride",
                R"({"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
                    R"(,"deviceScaleFactor":1,"mobile":)" + (phone ? "true" : "false") + "}")
               .has_value() &&
           Call("Emulation.setTouchEmulationEnabled", phone ? R"({"enabled":true})" : R"({"enabled":false})").has_value();
}

bool HeadlessBrowser::Navigate(const std::string& url) {
    // Clearing comes before the command, because the new page's load event may be read while
    // Call() still waits for its answer. Clearing afterwards could lose it; not clearing could
    // match an earlier page's load.
    m_events.clear();
    if (!Call("Page.navigate", R"({"url":)" + Quoted(url) + "}")) return false;
    return WaitForEvent("Page.loadEventFired", Clock::now() + kTimeout);
}

// Does not clear the recorded events, so a load already noted during an earlier Call() satisfies
// it at once.
bool HeadlessBrowser::WaitForLoad() {
    return WaitForEvent("Page.loadEventFired", Clock::now() + kTimeout);
}

bool HeadlessBrowser::RunAndWaitForLoad(const std::string& script) {
    m_events.clear();
    if (!Evaluate(script)) return false;
    return WaitForEvent("Page.loadEventFired", Clock::now() + kTimeout);
}

std::optional<std::string> HeadlessBrowser::Evaluate(const std::string& expression) {
    // A promise is awaited and its settled value returned; returnByValue asks for the value as
    // JSON instead of a handle to an object.
    const auto result =
        Call("Runtime.evaluate", R"({"expression":)" + Quoted(expression) + R"(,"returnByValue":true,"awaitPromise":true})");
    if (!result) return std::nullopt;
    const JsonDocument doc = JsonDocument::Parse(*result);
    if (doc.Root().Find("exceptionDetails").IsValid()) {
        m_error = "script threw: " + Quillfen::Service::JsonCopy::ToText(doc.Root().Find("exceptionDetails"));
        return std::nullopt;
    }
    const auto value = doc.Root().Find("result").Find("value");
    // An expression that gives undefined has no "value" member and is reported as null.
    return value.IsValid() ? Quillfen::Service::JsonCopy::ToText(value) : std::string("null");
}

// A JSON string loses its quotes, while other values stay JSON text, so 42 gives "42". A failure
// is returned as text too, which makes it visible in a failed comparison.
std::string HeadlessBrowser::Text(const std::string& expression) {
    const auto value = Evaluate(expression);
    if (!value) return "(error: " + m_error + ")";
    const JsonDocument doc = JsonDocument::Parse(*value);
    return doc.Root().IsString() ? std::string(doc.Root().AsString()) : *value;
}

bool HeadlessBrowser::Screenshot(const std::filesystem::path& file, bool wholePage) {
    std::string params = R"({"format":"png"})";
    if (wholePage) {
        const auto metrics = Call("Page.getLayoutMetrics", "{}");
        if (!metrics) return false;
        const JsonDocument m = JsonDocument::Parse(*metrics);
        const auto size = m.Root().Find("cssContentSize");
        // The clip covers the content size in CSS pixels, and captureBeyondViewport lets it reach
        // past the window.
        params = R"({"format":"png","captureBeyondViewport":true,"clip":{"x":0,"y":0,"width":)" +
                 std::to_string(size.Find("width").AsDouble()) + R"(,"height":)" +
                 std::to_string(size.Find("height").AsDouble()) + R"(,"scale":1}})";
    }
    const auto result = Call("Page.captureScreenshot", params);
    if (!result) return false;
    const JsonDocument doc = JsonDocument::Parse(*result);
    const std::string_view data = doc.Root().Find("data").AsString();
    // Base64 turns 4 characters into 3 bytes. Eight characters get a buffer of 9; if they end in
    // "==", the decoder reports 6 bytes and the two padding checks bring that down to 4.
    std::string png(data.size() / 4 * 3 + 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(png.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    if (n < 0) return false;
    std::size_t size = static_cast<std::size_t>(n);
    // The decoder counts the padding as bytes.
    if (data.size() >= 1 && data[data.size() - 1] == '=') --size;
    if (data.size() >= 2 && data[data.size() - 2] == '=') --size;
    png.resize(size);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << png;
    // A PNG begins with an 8-byte signature whose bytes 1 to 3 spell its name, so an empty or
    // foreign result gives false.
    return png.size() > 8 && png.compare(1, 3, "PNG") == 0;
}

}  // namespace QuillfenTest
