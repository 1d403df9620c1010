// The player's pause in the (offscreen) window, through SDL's own events: Escape or a lost focus
// freezes a playing level under the pause popup, and resume goes on from where it stopped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/WindowPlay.h"
#include "e2e/RoadProbe.h"
#include "chart/TovikConfig.h"
#include "level/BoxSpawnerController.h"
#include "level/MainGameState.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "scenes/LevelSceneBuilder.h"
#include "scoring/LevelPause.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpPause.h"

using Quillfen::App::WindowPlay;
using Quillfen::Corvala::LevelPause;
using Quillfen::Corvala::MainGameState;
using namespace QuillfenTest;

namespace {

// The point is in the game's screen coordinates, with y running up as EventSystem::ButtonAt takes
// it. Press and release are separate calls, so a test can put them in different frames and give
// each its own turn.
void PushClick(Uint32 type, Quillfen::Platform::Vector2 screen) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(screen.x);
    e.button.y = Quillfen::Platform::Screen::Height() - static_cast<int>(screen.y);  // the window's y runs down
    SDL_PushEvent(&e);
}

void PushFocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

// Where a tap presses the button of that handler, if anywhere on the screen.
std::optional<Quillfen::Platform::Vector2> ButtonPoint(const std::string& actionName) {
    // Probes every tenth pixel from 5 and returns the first hit, a point near an edge of the
    // button rather than its centre. A button narrower or lower than 10 pixels can fall between
    // the probes and go unfound.
    for (int y = 5; y < Quillfen::Platform::Screen::Height(); y += 10)
        for (int x = 5; x < Quillfen::Platform::Screen::Width(); x += 10) {
            const Quillfen::Platform::Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            const auto* button = Quillfen::Platform::EventSystem::ButtonAt(p);
            if (button != nullptr && button->actionName == actionName) return p;
        }
    return std::nullopt;
}

// Gives -1 when there is no active scene or no spawner controller, so a check such as atPause >
// 0.5 cannot pass without a level.
float RoadTime() {
    auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
    if (scene == nullptr) return -1;
    const auto parts = Quillfen::Corvala::LevelSceneBuilder::Find(*scene);
    return parts.spawnerController != nullptr ? parts.spawnerController->m_timeCurrentRoad : -1;
}

// The cast of a null popup is null too, so this is false both when nothing shows and when a popup
// of another type is the newest.
bool PausePopupShowing() {
    auto* popups = Quillfen::UIPopUpManager::Instance();
    return popups != nullptr && dynamic_cast<Quillfen::UIPopUpPause*>(popups->NewestShowingPopUp()) != nullptr;
}

bool Playing() {
    return MainGameState::MainGamePlayState == MainGameState::GameState::Playing;
}

// The fixed step turns frame numbers into times: at 1/60 s, frame 60 is 1 s and a limit of 200
// frames is about 3.3 s. The tests below count on this for their pauses and readings.
WindowPlay::Options Level(long frames) {
    WindowPlay::Options options;
    options.chartText = ChartText({Note(1, 12.0f)});
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    options.maxFrames = frames;
    options.stopAtEnd = true;
    return options;
}

// Taps the level into play without its tutorial (which halts on every lift of a tap).
void Start(long frame) {
    // Has to be called with each frame number. The flag is cleared two frames before the key goes
    // down, so the tutorial is already off when the tap starts the level.
    if (frame == 3) Quillfen::Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
    if (frame == 5) PushKey(SDLK_SPACE, true);
    if (frame == 6) PushKey(SDLK_SPACE, false);
}

class PausePlayTest : public SceneFixture {};

}  // namespace

TEST_F(PausePlayTest, EscapeOpensThePausePopupAndResumeGoesOnWhereItStopped) {
    float atPause = -1, duringPause = -1, afterResume = -1;
    bool paused = false, popup = false, frozenState = false, playingAgain = false, popupGone = false;
    std::optional<Quillfen::Platform::Vector2> resume;
    WindowPlay::Options options = Level(200);
    // The lambda only records into the locals it captures by reference; the checks wait until Run
    // has returned and the status is known.
    options.beforeFrame = [&](long frame) {
        Start(frame);
        if (frame == 60) {
            PushKey(SDLK_ESCAPE, true);
            PushKey(SDLK_ESCAPE, false);
        }
        // Read two frames after the key was queued, which leaves the loop time to handle it and
        // open the popup.
        if (frame == 62) {
            atPause = RoadTime();
            paused = LevelPause::IsActivePaused();
            popup = PausePopupShowing();
            // A paused level carries the GameOver state, so that state alone does not tell a pause
            // from an ended level; LevelPause::IsActivePaused does.
            frozenState = MainGameState::MainGamePlayState == MainGameState::GameState::GameOver;
        }
        // 58 frames after the first reading, nearly 1 s, in which a road that was not frozen would
        // have moved on visibly.
        if (frame == 120) {
            duringPause = RoadTime();
            resume = ButtonPoint("OnButtonResume");
            if (resume) PushClick(SDL_MOUSEBUTTONDOWN, *resume);
        }
        // The release goes to the very point of the press, one frame later, so both halves of the
        // click meet the same button.
        if (frame == 121 && resume) PushClick(SDL_MOUSEBUTTONUP, *resume);
        if (frame == 124) {
            afterResume = RoadTime();
            playingAgain = Playing();
            popupGone = !PausePopupShowing() && !LevelPause::IsActivePaused();
        }
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_TRUE(paused);
    EXPECT_TRUE(popup);
    EXPECT_TRUE(frozenState);
    // Play began around frame 6, so about 0.9 s of road is expected by frame 60; this shows that
    // the level was really running before the pause.
    EXPECT_GT(atPause, 0.5f);
    EXPECT_FLOAT_EQ(duringPause, atPause);
    ASSERT_TRUE(resume.has_value()) << "no resume button on the screen";
    EXPECT_TRUE(playingAgain);
    EXPECT_TRUE(popupGone);
    // No rewind: the road goes on from the paused moment, a few frames further.
    EXPECT_GT(afterResume, atPause);
    // From the release at frame 121 to the reading at 124 the road gains about three frames, 0.05
    // s. Had the paused time been counted, the gap would be about 1 s, well over 0.2.
    EXPECT_LT(afterResume, atPause + 0.2f);
}

TEST_F(PausePlayTest, LosingTheWindowFocusPausesAndEscapeResumes) {
    bool pausedByFocus = false, resumedByEscape = false, ignoredBeforeStart = false;
    WindowPlay::Options options = Level(200);
    options.beforeFrame = [&](long frame) {
        if (frame == 2) PushFocusLost();  // before the first touch nothing runs: nothing to pause
        // Has to be read before Start presses the key at frame 5, while the level still waits for
        // its touch.
        if (frame == 4) ignoredBeforeStart = !LevelPause::IsActivePaused();
        Start(frame);
        if (frame == 60) PushFocusLost();
        if (frame == 62) pausedByFocus = LevelPause::IsActivePaused() && PausePopupShowing() && !Playing();
        // The same key that opens the pause closes it when the level is already paused.
        if (frame == 100) {
            PushKey(SDLK_ESCAPE, true);
            PushKey(SDLK_ESCAPE, false);
        }
        if (frame == 103) resumedByEscape = Playing() && !PausePopupShowing();
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_TRUE(ignoredBeforeStart);
    EXPECT_TRUE(pausedByFocus);
    EXPECT_TRUE(resumedByEscape);
}

// Home from the pause leaves the level; restart builds it again, waiting for its first touch.
TEST_F(PausePlayTest, RestartAndHomeLeaveThePausedLevel) {
    // endState is the text the window run is expected to report for that button.
    struct Case {
        const char* button;
        std::string endState;
    };
    // Each button gets a whole run of its own, with the found point and the flag starting afresh.
    for (const Case& c : {Case{"OnButtonRestart", "Playing"}, Case{"OnButtonHome", "Left"}}) {
        std::optional<Quillfen::Platform::Vector2> at;
        bool readyAgain = false;
        WindowPlay::Options options = Level(180);
        options.beforeFrame = [&](long frame) {
            Start(frame);
            if (frame == 60) PushFocusLost();
            if (frame == 100) {
                at = ButtonPoint(c.button);
                if (at) PushClick(SDL_MOUSEBUTTONDOWN, *at);
            }
            if (frame == 101 && at) PushClick(SDL_MOUSEBUTTONUP, *at);
            // Start sends no second tap, so a rebuilt level still waits in ReadyStart here. The
            // road had reached about 0.9 s at the pause, so a time under 0.5 tells a new level
            // from the old one.
            if (frame == 110)
                readyAgain = MainGameState::MainGamePlayState == MainGameState::GameState::ReadyStart &&
                             RoadTime() < 0.5f;
        };
        const WindowPlay::Result result = WindowPlay::Run(options);
        ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
        ASSERT_TRUE(at.has_value()) << c.button;
        EXPECT_EQ(result.endState, c.endState) << c.button;
        // After home there is no level left to wait for a touch, so the flag counts for restart
        // only.
        if (c.endState == "Playing") {
            EXPECT_TRUE(readyAgain);
        }
    }
}

// The popup is drawn over the frozen level (the picture is kept for a look at it).
TEST_F(PausePlayTest, ThePausePictureShowsThePopup) {
    WindowPlay::Options options = Level(400);
    options.screenshotPath = std::string(QF_BIN_DIR) + "/pause.png";
    // At 1/60 s a frame this is frame 108, 48 frames after Escape, so the popup is up by then. An
    // earlier time than 1 s would picture the running level.
    options.screenshotAt = 1.8;
    options.beforeFrame = [&](long frame) {
        Start(frame);
        if (frame == 60) {
            PushKey(SDLK_ESCAPE, true);
            PushKey(SDLK_ESCAPE, false);
        }
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_TRUE(result.screenshotTaken);
    // No pause object may be left once the run is over, so null is accepted; one that is left must
    // still be paused, as nothing here resumes it.
    EXPECT_TRUE(LevelPause::Active() == nullptr || LevelPause::Active()->IsPaused());
}
