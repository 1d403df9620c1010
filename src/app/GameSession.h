#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Renderer;
}

namespace Quillfen::App {

class GameWindow;

// The whole game, from the splash scene on: starts the platform, registers the five scenes, loads
// scene 0 and runs the frame loop, in a window or headless.
//
// Headless runs step a fixed frame time on the virtual audio clock (faster than real time) and,
// unless told not to, open SDL's offscreen renderer and draw with it the frames screenshots are
// taken of, so screenshots work without a display.
//
// A per-frame driver (a script, a test, a benchmark) plugs in through Run's `driver`: it is
// called once per frame before the engine steps, with the session, and may
//  - push input through the real input path: Platform::InputFeeder (TouchBegan/Moved/Ended,
//    MouseDown/Up/Moved, in screen pixels from the lower-left corner; Tap() below does a press
//    and release), which the engine's input stage takes in this frame's step;
//  - press keys: Key() (Back runs the back-button stack, as Escape does in the window);
//  - read the state: SceneName(), SceneIndex(), Seconds(), Frame(), and anything of the engine
//    (SceneLoader::ActiveScene(), EventSystem::ButtonAt(), the managers);
//  - take a screenshot of the frame about to be drawn: RequestScreenshot(path, done), where done
//    is told whether the PNG was written (never called when the run cannot draw);
//  - end the run: Stop(exitCode).
// `onSceneDrawn` hears every change of the active scene once its first frame has been drawn
// (or stepped, when nothing is drawn).
class GameSession {
public:
    struct Options {
        bool headless = false;
        float frameTime = 1.0f / 60.0f;  // headless: every frame steps this
        bool draw = true;                // headless: draw offscreen (screenshots)
        double maxSeconds = 0;           // of game time; 0: until the window closes (headless: 600)
        bool autoplay = false;           // levels steer themselves and start with a tap of their own
        bool trace = false;              // one JSON line per scene change on stdout
        bool frameStats = false;         // frame-time figures on stdout at exit
        std::string screenshotPath;      // one picture at screenshotAt seconds of game time
        double screenshotAt = 0;
        bool unattended = false;         // nobody plays by hand (a script): ads close by themselves
    };
    struct SceneEvent {
        int index = -1;
        std::string name;
        double seconds = 0;   // game time since the session started
        double wallMs = 0;    // wall time since the process started
        long frame = 0;
    };
    enum class Status { Ended, NoDisplay, Failed };
    struct Result {
        Status status = Status::Ended;
        int exitCode = 0;
        long frames = 0;
        double seconds = 0;
        std::string message;
        std::optional<double> firstFrameWallMs;  // process start to the first drawn (or stepped) frame
    };
    using Driver = std::function<void(GameSession&)>;

    explicit GameSession(Options options) : m_options(std::move(options)) {}

    Result Run(const Driver& driver = {}, const std::function<void(const SceneEvent&)>& onSceneDrawn = {});

    // For drivers.
    long Frame() const { return m_frame; }
    double Seconds() const { return m_seconds; }
    int SceneIndex() const;
    std::string SceneName() const;
    bool CanDraw() const { return m_window != nullptr; }
    void RequestScreenshot(const std::string& path, std::function<void(bool ok, const std::string& error)> done = {});
    void Stop(int exitCode = 0);
    // Autoplay from now on (or no more), as the `autoplay` option sets it for the whole run.
    void SetAutoplay(bool on);
    // A press at the point in this frame and its release in the next.
    void Tap(Platform::Vector2 screen);
    enum class Key { Back };
    void PressKey(Key key);
    static Platform::Vector2 ScreenSize();
    // Wall time since the process started.
    static double ProcessMilliseconds();

    // `quillfen` with no command: the session in the window, or headless when there is no
    // display; the exit code.
    static int Command(const Options& options);

private:
    struct Pending;
    void BeforeStep(const Driver& driver);
    void AfterStep(float dt);
    void AfterDraw(const std::function<void(const SceneEvent&)>& onSceneDrawn);
    Result RunHeadlessWithoutDrawing(const Driver& driver, const std::function<void(const SceneEvent&)>& onSceneDrawn);

    Options m_options;
    GameWindow* m_window = nullptr;
    long m_frame = 0;
    double m_seconds = 0;
    // Headless: the wall time the run started at; its analytics events are stamped with this plus
    // the game time.
    std::int64_t m_eventClockStartMs = 0;
    bool m_stop = false;
    int m_exitCode = 0;
    int m_lastScene = -2;
    int m_levelStartFrame = -1;
    std::optional<Platform::Vector2> m_releaseNext;
    std::string m_screenshotPath;
    std::function<void(bool, const std::string&)> m_screenshotDone;
    std::optional<double> m_firstFrameWallMs;
};

}  // namespace Quillfen::App
