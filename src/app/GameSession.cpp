#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/GameWindow.h"
#include "audio/SoundManager.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/LevelSongClock.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/json/JsonWriter.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/EuRegionCheck.h"
#include "platform/services/OnlineSuite.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelPalette.h"
#include "scenes/LevelSceneBuilder.h"
#include "ui/UIMenuHomeController.h"

namespace Quillfen::App {

using Platform::SceneLoader;

namespace {

// Set while static objects are made, before main: as near to the process start as the program
// can see.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

constexpr int kLevel = static_cast<int>(SceneID::MainGame);
// The finger of the level's own starting tap in autoplay runs.
constexpr int kAutoplayFinger = 91;
constexpr double kHeadlessDefaultSeconds = 600;

void PrintSceneLine(const GameSession::SceneEvent& e) {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("event");
    w.String("scene");
    w.Key("name");
    w.String(e.name);
    w.Key("index");
    w.Int(e.index);
    w.Key("time");
    w.Double(e.seconds);
    w.Key("wall_ms");
    w.Double(e.wallMs);
    w.Key("frame");
    w.Int(e.frame);
    w.EndObject();
    std::printf("%s\n", w.Take().c_str());
    std::fflush(stdout);
}

}  // namespace

double GameSession::ProcessMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_processStart).count();
}

int GameSession::SceneIndex() const {
    return SceneLoader::ActiveBuildIndex();
}

std::string GameSession::SceneName() const {
    return SceneLoader::SceneName(SceneLoader::ActiveBuildIndex()).value_or("");
}

Platform::Vector2 GameSession::ScreenSize() {
    return {static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};
}

void GameSession::RequestScreenshot(const std::string& path, std::function<void(bool, const std::string&)> done) {
    if (m_window == nullptr) return;
    m_screenshotDone = std::move(done);
    m_window->RequestScreenshot(path, 0);
}

void GameSession::Stop(int exitCode) {
    m_stop = true;
    m_exitCode = exitCode;
    if (m_window != nullptr) m_window->Stop();
}

void GameSession::SetAutoplay(bool on) {
    m_options.autoplay = on;
    QFGameConfig& config = QFGameConfig::Instance();
    if (on) config.IsDebugMode = true;
    config.DebugConfig.IsAutoPlay = on;
}

void GameSession::Tap(Platform::Vector2 screen) {
    Platform::InputFeeder::TouchBegan(0, screen);
    m_releaseNext = screen;
}

void GameSession::PressKey(Key key) {
    if (key == Key::Back) GameManager::Instance().ExcuteButtonBackAction();
}

void GameSession::BeforeStep(const Driver& driver) {
    // On the virtual clock game time runs far ahead of the wall clock: an answer already on its
    // way from a service's thread is let in before the next frame, so a time limit of game time
    // (the region check's 3 s) never beats it on a busy machine.
    if (m_options.headless) {
        Platform::EuRegionCheck::JoinAll();
        // The same for the online services: while one of their answers is on its way the virtual
        // clock runs no faster than the wall clock, so the splash's wait for the remote
        // configuration and the sign-in's progress measure the service, not the poll rate.
        Platform::OnlineSuite::AwaitAnswers(std::chrono::milliseconds(
            std::max(1, static_cast<int>(std::lround(m_options.frameTime * 1000)))));
    }
    if (m_releaseNext) {
        Platform::InputFeeder::TouchEnded(0, *m_releaseNext);
        m_releaseNext.reset();
    }
    // An autoplay level starts with a tap of its own, once it has set itself up.
    if (m_options.autoplay && SceneLoader::ActiveBuildIndex() == kLevel && m_levelStartFrame >= 0) {
        const Platform::Vector2 centre = ScreenSize() * 0.5f;
        if (m_frame == m_levelStartFrame + 2) Platform::InputFeeder::TouchBegan(kAutoplayFinger, centre);
        if (m_frame == m_levelStartFrame + 3) Platform::InputFeeder::TouchEnded(kAutoplayFinger, centre);
    }
    if (driver) driver(*this);
}

void GameSession::AfterStep(float dt) {
    m_seconds += dt;
    ++m_frame;
    if (m_options.headless)
        Platform::AnalyticsService::SetEventClock(m_eventClockStartMs + static_cast<std::int64_t>(m_seconds * 1000.0));
    // No hand tutorial when nobody is there to lift the finger.
    if (m_options.autoplay) Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
    const double limit = m_options.maxSeconds > 0 ? m_options.maxSeconds
                         : m_options.headless     ? kHeadlessDefaultSeconds
                                                  : 0;
    if (limit > 0 && m_seconds >= limit) Stop(m_exitCode);
}

void GameSession::AfterDraw(const std::function<void(const SceneEvent&)>& onSceneDrawn) {
    if (!m_firstFrameWallMs) m_firstFrameWallMs = ProcessMilliseconds();
    const int index = SceneLoader::ActiveBuildIndex();
    if (index == m_lastScene) return;
    m_lastScene = index;
    if (index == kLevel) m_levelStartFrame = static_cast<int>(m_frame);
    const SceneEvent event{index, SceneName(), m_seconds, ProcessMilliseconds(), m_frame};
    if (m_options.trace) PrintSceneLine(event);
    if (onSceneDrawn) onSceneDrawn(event);
}

GameSession::Result GameSession::RunHeadlessWithoutDrawing(const Driver& driver,
                                                           const std::function<void(const SceneEvent&)>& onSceneDrawn) {
    Result result;
    while (!m_stop) {
        BeforeStep(driver);
        if (m_stop) break;
        Platform::Runtime::Step(Corvala::LevelSongClock::FrameTime(m_options.frameTime));
        AfterStep(m_options.frameTime);
        AfterDraw(onSceneDrawn);
    }
    result.frames = m_frame;
    return result;
}

GameSession::Result GameSession::Run(const Driver& driver, const std::function<void(const SceneEvent&)>& onSceneDrawn) {
    Result result;
    if (m_options.headless) SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    if (m_options.headless) {
        m_eventClockStartMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        Platform::AnalyticsService::SetEventClock(m_eventClockStartMs);
    }
    struct EventClockBack {
        bool headless;
        ~EventClockBack() {
            if (headless) Platform::AnalyticsService::SetEventClock(std::nullopt);
        }
    } eventClockBack{m_options.headless};
    if (m_options.autoplay) SetAutoplay(true);
    Corvala::GameScenes::Register();
    // A second back press on the home screen leaves the game.
    const auto quit = EventDispatcher::Instance().RegisterListener(std::string_view(UIMenuHomeController::QUIT_GAME),
                                                                   [this](const std::any&) { Stop(0); });
    struct Unregister {
        std::uint64_t id;
        ~Unregister() {
            if (EventDispatcher::HasInstance())
                EventDispatcher::Instance().RemoveListener(std::string_view(UIMenuHomeController::QUIT_GAME), id);
        }
    } unregister{quit};

    GameWindow window;
    const bool drawing = !m_options.headless || m_options.draw;
    if (drawing) {
        GameWindow::Options wo;
        wo.window.offscreen = m_options.headless;
        wo.fixedFrameTime = m_options.headless ? m_options.frameTime : 0;
        wo.drawOnlyForScreenshots = m_options.headless;
        wo.unattended = m_options.unattended || m_options.autoplay;
        wo.frameStats = m_options.frameStats;
        wo.screenshotPath = m_options.screenshotPath;
        wo.screenshotAt = m_options.screenshotAt;
        const auto opened = window.Open(wo);
        if (opened.status != Platform::Window::OpenStatus::Opened) {
            result.status = opened.status == Platform::Window::OpenStatus::NoDisplay ? Status::NoDisplay : Status::Failed;
            result.message = opened.message;
            // Headless without an offscreen renderer still runs, without pictures.
            if (!m_options.headless) return result;
            result = {};
        } else {
            m_window = &window;
        }
    }
    window.clearColor = Corvala::LevelPalette::Sky;
    window.GetSceneRenderer().SetFog({true, Corvala::LevelPalette::Sky, 45, 120});

    SceneLoader::LoadScene(static_cast<int>(SceneID::SplashScreen));
    if (m_window == nullptr) {
        result = RunHeadlessWithoutDrawing(driver, onSceneDrawn);
    } else {
        GameWindow::Callbacks callbacks;
        callbacks.frameTime = [](float dt) { return Corvala::LevelSongClock::FrameTime(dt); };
        callbacks.beforeStep = [&](float) { BeforeStep(driver); };
        callbacks.afterStep = [&](float dt) { AfterStep(dt); };
        callbacks.key = [&](Platform::KeyAction action, bool down) {
            if (down && action == Platform::KeyAction::Back) PressKey(Key::Back);
        };
        callbacks.screenshotTaken = [&](bool ok, const std::string& error) {
            if (m_screenshotDone) {
                auto done = std::move(m_screenshotDone);
                m_screenshotDone = nullptr;
                done(ok, error);
            } else if (!ok) {
                result.message = error;
            }
        };
        callbacks.afterDraw = [&] { AfterDraw(onSceneDrawn); };
        const GameWindow::RunResult run = window.Run(callbacks);
        result.frames = run.frames;
        if (m_options.frameStats)
            for (const std::string& line : window.Stats().Lines()) std::printf("%s\n", line.c_str());
    }
    result.seconds = m_seconds;
    result.exitCode = m_exitCode;
    result.firstFrameWallMs = m_firstFrameWallMs;
    m_window = nullptr;
    if (SoundManager::HasInstance()) SoundManager::Instance().StopAllSound();
    SceneLoader::Shutdown();
    Platform::EuRegionCheck::JoinAll();
    return result;
}

int GameSession::Command(const Options& options) {
    GameSession session(options);
    Result result = session.Run();
    if (result.status == Status::NoDisplay && !options.headless) {
        // Nobody can play without a window: the songs play themselves and each scene is reported,
        // so the run shows what the game does instead of waiting in silence for a touch.
        std::fprintf(stderr, "%s: running headless with autoplay\n", result.message.c_str());
        Options headless = options;
        headless.headless = true;
        headless.autoplay = true;
        headless.trace = true;
        GameSession fallback(headless);
        result = fallback.Run();
    }
    if (result.status == Status::Failed) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 2;
    }
    if (!result.message.empty()) std::fprintf(stderr, "warning: %s\n", result.message.c_str());
    return result.exitCode;
}

}  // namespace Quillfen::App
