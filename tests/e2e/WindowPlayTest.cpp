// A level played in the (offscreen) window through SDL's own mouse events, as a player would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/WindowPlay.h"
#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "data/QFGameConfig.h"
#include "level/Box.h"
#include "level/MainGameState.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "e2e/RoadProbe.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using Quillfen::App::WindowPlay;
using Quillfen::Platform::Vector3;
using namespace QuillfenTest;

namespace {

// Real SDL events are queued from the beforeFrame callback, so a level meets the same input path
// as with a player, and WindowPlay::Run returns the state each test checks. With a fixed frame
// time, frame numbers stand for game time: at 1/60 s, frame 60 is one second in. Input therefore
// hangs on exact frame numbers, and moving one shifts what the later ones meet.
constexpr int kWidth = 540;

// SDL_Event is a union, so just the member that fits the type is filled. SDL copies the event into
// its queue, which lets a local one be pushed.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// A player with a mouse: taps to start, then holds the button and drags the gun under the next
// box, letting go and taking hold again at the middle when the pointer nears the window's edge.
class MousePlayer {
public:
    // Frames 5 and 6 make the tap, frame 8 takes hold, and steering starts at frame 10. Each
    // steering frame measures the sideways gap to the next box and sends one motion event.
    void Frame(long frame) {
        if (frame == 5) PushMouse(SDL_MOUSEBUTTONDOWN, m_x, kY);
        if (frame == 6) PushMouse(SDL_MOUSEBUTTONUP, m_x, kY);
        if (frame == 8) PushMouse(SDL_MOUSEBUTTONDOWN, m_x, kY);
        if (frame < 10) return;
        // The new hold comes one frame after the release, and that frame sends no motion, so the
        // jump back to the middle is not itself a drag.
        if (m_regrab) {
            m_x = kWidth / 2;
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, kY);
            m_regrab = false;
            return;
        }
        auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
        const auto* camera = Quillfen::Platform::Camera::Main();
        if (scene == nullptr || camera == nullptr) return;
        const auto* player = scene->FindNode("Player");
        if (player == nullptr) return;
        const Quillfen::Platform::Node* box = nullptr;
        // The best box so far is handed from root to root, so the search covers the whole scene.
        for (const auto* root : scene->RootNodes()) box = NextBox(*root, player->GetPosition().z, box);
        if (box == nullptr) return;
        // World units per pixel where the gun reads the pointer.
        const float unitsPerPixel =
            (camera->ScreenToWorldPoint({100, kY, 3}).x - camera->ScreenToWorldPoint({0, kY, 3}).x) / 100;
        const float dx = box->GetPosition().x - player->GetPosition().x;
        // A gap under 0.05 is near enough and avoids jitter. The negated test also turns away NaN,
        // before the division below.
        if (std::fabs(dx) < 0.05f || !(unitsPerPixel > 0)) return;
        // Half the gap is closed per frame, at most 30 pixels. At 0.0625 units per pixel a gap of
        // 1 gives 8 pixels, while a gap of 5 gives 40 and is cut to 30.
        const int step = std::clamp(static_cast<int>(dx / unitsPerPixel * 0.5f), -30, 30);
        m_x += step;
        PushMouse(SDL_MOUSEMOTION, m_x, kY);
        // A step starts between 40 and 500 and so ends between 10 and 530, still inside the width.
        // The motion is queued first, so the release happens where the drag ended.
        if (m_x < 40 || m_x > kWidth - 40) {
            PushMouse(SDL_MOUSEBUTTONUP, m_x, kY);
            m_regrab = true;
        }
        // Counts motion events, so the test can tell that steering took place and not just the
        // opening tap.
        ++moves;
    }
    int moves = 0;

private:
    static constexpr int kY = 700;
    int m_x = kWidth / 2;
    bool m_regrab = false;
};

class WindowPlayTest : public SceneFixture {};

}  // namespace

TEST_F(WindowPlayTest, MouseDragsThroughAShortChartToItsEnd) {
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    // The notes run from 3.0 to 9.3 in steps of 0.9.
    for (int i = 0; i < 8; ++i) notes.push_back(Note(1, 3.0f + 0.9f * static_cast<float>(i)));
    MousePlayer mouse;
    WindowPlay::Options options;
    options.chartText = ChartText(notes);
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    // 2400 frames are 40 seconds of game time, a ceiling for a level that never reaches its end.
    options.maxFrames = 60 * 40;
    options.stopAtEnd = true;
    options.seed = 7;
    options.beforeFrame = [&mouse](long frame) { mouse.Frame(frame); };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_EQ(result.endState, "GameEnded")
        << result.endReason << " after " << result.NoteConsumed << " notes";
    EXPECT_GT(mouse.moves, 0);
    // Two of the eight notes may go uncounted, as the steering only approaches each box.
    EXPECT_GE(result.NoteConsumed, 6);
    EXPECT_GT(result.Score, 0);
}

TEST_F(WindowPlayTest, APlayerWhoNeverTouchesLeavesTheLevelWaiting) {
    WindowPlay::Options options;
    options.chartText = ChartText({Note(1, 2.0f)});
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    options.maxFrames = 120;
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    // This state alone does not show that a level was started, so the note count below is needed
    // too.
    EXPECT_EQ(result.endState, "Playing");
    EXPECT_EQ(result.NoteConsumed, 0);
}

TEST_F(WindowPlayTest, ABrokenOrStillChartIsRefusedWithItsReason) {
    struct Case {
        std::string chart, reason;
    };
    // A chart without a road speed reads well but would never bring a box to the gun.
    for (const Case& c : {Case{"{ not a chart", ""}, Case{ChartText({Note(1, 2.0f)}, 0), "DurationNote"}}) {
        WindowPlay::Options options;
        options.chartText = c.chart;
        options.offscreen = true;
        // Keeps the test short should a chart be accepted by mistake.
        options.maxFrames = 10;
        const WindowPlay::Result result = WindowPlay::Run(options);
        EXPECT_EQ(result.status, WindowPlay::Status::Failed) << c.chart;
        EXPECT_FALSE(result.message.empty());
        // The reason is looked for inside the message, so the wording around it is free to change.
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
    }
}

// Space taps the level into play; Escape is the back button, which in debug mode leaves the level.
TEST_F(WindowPlayTest, SpaceStartsTheLevelAndEscapeLeavesIt) {
    Quillfen::QFGameConfig::DebugSwitch = true;
    Quillfen::QFGameConfig::Instance().IsDebugMode = true;
    bool playing = false;
    WindowPlay::Options options;
    options.chartText = ChartText({Note(1, 8.0f)});
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    options.maxFrames = 300;
    options.stopAtEnd = true;
    options.beforeFrame = [&](long frame) {
        // No hand tutorial: it waits for a finger held down, which a key tap is not.
        if (frame == 3) Quillfen::Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
        if (frame == 5) PushKey(SDLK_SPACE, true);
        if (frame == 6) PushKey(SDLK_SPACE, false);
        // Sampled one frame before Escape, because the result only tells how the run ended.
        if (frame == 60)
            playing = Quillfen::Corvala::MainGameState::MainGamePlayState ==
                      Quillfen::Corvala::MainGameState::GameState::Playing;
        if (frame == 61) PushKey(SDLK_ESCAPE, true);
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_TRUE(playing);
    EXPECT_EQ(result.endState, "Left");
}

// On the counters of a finished level, Enter plays the next packaged song in the same window.
TEST_F(WindowPlayTest, EnterOnTheCountersPlaysTheNextPackagedSong) {
    Quillfen::QFGameConfig::DebugSwitch = true;
    Quillfen::QFGameConfig::Instance().IsDebugMode = true;
    const std::vector<std::int32_t> packaged = WindowPlay::PackagedSongs();
    ASSERT_GE(packaged.size(), 2u);
    // The frame number starts again at 0 with each level, which is how levels are counted.
    int levels = 0;
    WindowPlay::Options options;
    options.songId = packaged.front();
    options.nextSongOnEnter = true;
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    options.maxSeconds = 2;  // bounds the second level
    options.beforeFrame = [&](long frame) {
        if (frame == 0) ++levels;
        // The second level gets no keys. Otherwise Escape at frame 30 would leave it too, and the
        // end state would not be "Playing".
        if (levels > 1) return;
        if (frame == 3) Quillfen::Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
        if (frame == 5) PushKey(SDLK_SPACE, true);
        if (frame == 6) PushKey(SDLK_SPACE, false);
        if (frame == 30) PushKey(SDLK_ESCAPE, true);  // leaves: the counters show
        if (frame == 31) PushKey(SDLK_ESCAPE, false);
        // Comes 20 frames after the Escape press, when the counters are up to take it.
        if (frame == 50) PushKey(SDLK_RETURN, true);
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_EQ(levels, 2);
    EXPECT_EQ(result.songId, packaged[1]);
    EXPECT_EQ(result.endState, "Playing");
}
