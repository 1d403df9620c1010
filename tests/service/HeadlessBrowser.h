#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonDocument.h"

namespace QuillfenTest {

// Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4, messages ending
// in a NUL byte): one page, navigated, looked into with scripts of the test's own and
// photographed. Stopped by its process id when the object goes.
class HeadlessBrowser {
public:
    // The browser program, or empty when none is installed.
    static std::string Executable();

    HeadlessBrowser();
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // False with a reason in Error().
    bool Start();
    const std::string& Error() const { return m_error; }

    // The window's size in CSS pixels; narrow sizes are a phone's (touch, mobile viewport).
    bool Resize(int width, int height);
    // Opens the address and waits for the page's load event.
    bool Navigate(const std::string& url);
    // Waits for the next load event (a page that a page opened by itself).
    bool WaitForLoad();
    // Runs a script in the page and waits for the page that it loads (a form it submits).
    bool RunAndWaitForLoad(const std::string& script);
    // The value of the expression, as JSON text (strings quoted); none when it threw.
    std::optional<std::string> Evaluate(const std::string& expression);
    // Evaluate() for an expression whose value is a text.
    std::string Text(const std::string& expression);
    // The window, or the whole length of the page.
    bool Screenshot(const std::filesystem::path& file, bool wholePage = false);
    // Dialogs (alert, confirm) the pages opened.
    int DialogsOpened() const { return m_dialogs; }

private:
    // Sends a command without waiting; its id, or -1.
    int Send(const std::string& method, const std::string& params, bool onPage = true);
    // Sends a command and waits for its answer; the answer's "result" object as JSON text.
    std::optional<std::string> Call(const std::string& method, const std::string& params, bool onPage = true);
    bool WaitForEvent(const std::string& method, std::chrono::steady_clock::time_point deadline);
    std::optional<Quillfen::Platform::JsonDocument> ReadMessage(std::chrono::steady_clock::time_point deadline);
    void Note(const Quillfen::Platform::JsonDocument& message);

    pid_t m_pid = -1;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    std::string m_buffer;
    std::string m_session;
    std::filesystem::path m_profile;
    int m_nextId = 1;
    int m_dialogs = 0;
    std::vector<std::string> m_events;  // methods of events seen and not yet waited for
    std::string m_error;
};

}  // namespace QuillfenTest
