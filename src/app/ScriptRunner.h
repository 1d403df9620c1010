#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ScriptStep.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Button;
class JsonWriter;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen::App {

// Plays a UI script against the running game, one frame at a time, through the game's own input:
// taps and drags are fingers fed to the engine's input at the button's place on screen (so a
// covered, hidden or disabled button fails the step), the back key is the game's back button.
// Prints one JSON line per scene change, popup opened or closed, button pressed, level left (with
// the level's report), text found, screenshot and failed step. The first failed step ends the
// script.
//
// The frame loop calls Frame once per frame before the engine steps, with the game time so far:
// the runner first looks at what the last frame did, then runs the steps that can run now.
class ScriptRunner {
public:
    // How long a tap waits for its button to be there and uncovered, and an expectation for its text.
    static constexpr float kGrace = 3.0f;
    static constexpr int kTapFinger = 900001;
    static constexpr int kDragFinger = 900002;
    static constexpr int kExitPassed = 0;
    static constexpr int kExitFailed = 3;

    using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;
    // What the frame loop does for the runner.
    struct Host {
        std::function<void()> back;  // the back button
        std::function<void(bool on)> autoplay;  // levels steer themselves
        // A picture of the next drawn frame; false when this run draws nothing.
        std::function<bool(const std::string& path, ScreenshotDone done)> screenshot;
        // The report of the level just left, as a JSON object, or empty.
        std::function<std::string()> levelReport;
        // One JSON line.
        std::function<void(const std::string& line)> output;
    };

    ScriptRunner(std::vector<ScriptStep> steps, Host host);

    void Frame(double gameSeconds);

    bool Finished() const { return m_finished && !m_shotPending; }
    // The game stopped before the script did: the current step fails with the reason.
    void Abort(const std::string& reason);
    int ExitCode() const { return m_failed ? kExitFailed : kExitPassed; }

    // The buttons on screen called NAME (by their action's name or their node's), top first.
    static std::vector<Platform::Button*> FindButtons(const std::string& name);
    // The first shown text on screen that contains the text.
    static const Platform::Text* TextOnScreen(const std::string& text);
    // Every shown text on screen, in drawing order.
    static std::vector<std::string> TextsOnScreen();

private:
    // Runs the current step as far as it goes this frame; true when the next one may start now.
    bool Advance(const ScriptStep& step);
    bool Tap(const ScriptStep& step);
    bool Drag(const ScriptStep& step);
    bool ClickAd(const ScriptStep& step);
    bool Screenshot(const ScriptStep& step);
    void Next();
    void Fail(const ScriptStep& step, const std::string& reason);
    void Observe();
    void Emit(const std::string& event, const std::function<void(Platform::JsonWriter&)>& fields = {});

    std::vector<ScriptStep> m_steps;
    Host m_host;
    std::size_t m_current = 0;
    int m_phase = 0;
    float m_stepTime = 0;
    double m_clock = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_shotPending = false;
    Platform::Vector2 m_pressAt{};
    int m_scene = -2;
    // Frames the current scene has run; a scene not yet run has never been on screen.
    int m_sceneFrames = 0;
    std::set<std::string> m_popups;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastFrame{};
};

}  // namespace Quillfen::App
