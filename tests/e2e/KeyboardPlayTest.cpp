// A level played with the keyboard alone, through SDL's own key events, as a new player would:
// the first level still has its tutorial, so letting go of every key halts it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/WindowPlay.h"
#include "e2e/RoadProbe.h"
#include "chart/TovikConfig.h"
#include "level/MainGameState.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/LevelSceneBuilder.h"
#include "scoring/MainItemEffect.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using Quillfen::App::WindowPlay;
using Quillfen::Corvala::MainGameState;
using namespace QuillfenTest;

namespace {

// The state is a static shared by the whole process, so it can be read between frames without a
// handle to the level.
MainGameState::GameState State() {
    return MainGameState::MainGamePlayState;
}

// Holds Space as a finger on the glass and steers with Left and Right toward the next box; once,
// mid-level, lets go of everything and then holds Space again.
class KeyboardPlayer {
public:
    // Runs before each frame as a small timetable. Space goes down at frame 5, steering starts at
    // 10, everything is released at 200, and at 220 the halt is recorded and Space pressed again.
    // Frame 240 records whether play resumed and then steers as usual.
    void Frame(long frame) {
        if (frame == 5) Hold(SDLK_SPACE, true);
        if (frame < 10) return;
        if (frame == kLiftAt) {
            // The steering key has to come up as well as Space: one key still held would not be
            // letting go of everything.
            Steer(0);
            Hold(SDLK_SPACE, false);
            return;
        }
        if (frame == kLiftAt + 20) {
            // Read before Space goes down again, because the new press may already change the
            // state.
            haltedByLift = State() == MainGameState::GameState::GameOver;
            Hold(SDLK_SPACE, true);
            return;
        }
        if (frame == kLiftAt + 40) playingAgain = State() == MainGameState::GameState::Playing;
        // Frames 201 to 219 press nothing, so the halt has time to show. Without this return the
        // steering below would put a key down again.
        if (frame > kLiftAt && frame < kLiftAt + 20) return;
        auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
        const auto* player = scene != nullptr ? scene->FindNode("Player") : nullptr;
        if (player == nullptr) return;
        const auto* box = NextBox(*scene, player->GetPosition().z);
        const float dx = box != nullptr ? box->GetPosition().x - player->GetPosition().x : 0;
        // Within 0.12 of the box no key is held, which stops the player flipping left and right
        // around it. A box 0.3 to the right gives 1, one 0.05 to the left gives 0, and no box
        // ahead also gives 0.
        Steer(dx > 0.12f ? 1 : dx < -0.12f ? -1 : 0);
        if (m_direction != 0) ++steeredFrames;
    }

    static constexpr long kLiftAt = 200;
    bool haltedByLift = false;
    bool playingAgain = false;
    int steeredFrames = 0;

private:
    void Hold(SDL_Keycode key, bool down) { PushKey(key, down); }
    // Sends key events only when the direction changes, and releases the old key before pressing
    // the new one. Going from 1 to -1 sends Right up, then A down, so the two are never held
    // together.
    void Steer(int direction) {
        if (direction == m_direction) return;
        if (m_direction > 0) PushKey(SDLK_RIGHT, false);
        if (m_direction < 0) PushKey(SDLK_a, false);
        if (direction > 0) PushKey(SDLK_RIGHT, true);
        if (direction < 0) PushKey(SDLK_a, true);
        m_direction = direction;
    }
    int m_direction = 0;
};

class KeyboardPlayTest : public SceneFixture {};

}  // namespace

// Ten notes run from 3.0 s to 11.1 s, and the cap of 2400 frames is 40 s at 60 a second, leaving
// room for the halt. Eight hits are enough, since the lift may cost some.
TEST_F(KeyboardPlayTest, KeysAlonePlayTheFirstLevelToItsEndWithHits) {
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    for (int i = 0; i < 10; ++i) notes.push_back(Note(1, 3.0f + 0.9f * static_cast<float>(i)));
    KeyboardPlayer keys;
    bool tutorial = false;
    WindowPlay::Options options;
    options.chartText = ChartText(notes);
    options.offscreen = true;
    options.fixedFrameTime = 1.0f / 60.0f;
    options.maxFrames = 60 * 40;
    options.stopAtEnd = true;
    options.seed = 7;
    options.beforeFrame = [&](long frame) {
        // Sampled at frame 4, before the first key goes down at frame 5.
        if (frame == 4) tutorial = Quillfen::Corvala::TovikConfig::IsTutorialForTheFirstTime;
        keys.Frame(frame);
    };
    const WindowPlay::Result result = WindowPlay::Run(options);
    ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
    EXPECT_TRUE(tutorial) << "a fresh profile plays the first level with its tutorial";
    EXPECT_EQ(result.endState, "GameEnded") << result.endReason << " after " << result.NoteConsumed << " notes";
    EXPECT_TRUE(keys.haltedByLift);
    EXPECT_TRUE(keys.playingAgain);
    EXPECT_GT(keys.steeredFrames, 0);
    EXPECT_GE(result.NoteConsumed, 8);
    EXPECT_GT(result.Score, 0);
}

namespace {

// Gives false also when there is no scene or no effect yet, so a false alone does not prove the
// hand was taken away; the check at frame 2 supplies the other half.
bool HandShown() {
    auto* scene = Quillfen::Platform::SceneLoader::ActiveScene();
    if (scene == nullptr) return false;
    const auto parts = Quillfen::Corvala::LevelSceneBuilder::Find(*scene);
    return parts.mainItemEffect != nullptr && parts.mainItemEffect->IsHandTutorialShown();
}

}  // namespace

// The tutorial's hand (and its hint) shows on a new player's first level until they touch, and is
// gone in an autoplay run, where nobody is there to touch.
TEST_F(KeyboardPlayTest, TheTutorialHandGoesOnceThePlayerSteersAndInAutoplay) {
    for (const bool autoplay : {false, true}) {
        // Both start at the failing value, so a run that stops before frame 2 or frame 60 cannot
        // pass by accident.
        bool before = false, after = true;
        WindowPlay::Options options;
        options.chartText = ChartText({Note(1, 6.0f)});
        options.offscreen = true;
        options.fixedFrameTime = 1.0f / 60.0f;
        // 90 frames are 1.5 s, well short of the only note at 6 s, so no box decides the outcome.
        options.maxFrames = 90;
        options.autoplay = autoplay;
        options.beforeFrame = [&](long frame) {
            if (frame == 2) before = HandShown();
            if (!autoplay && frame == 5) PushKey(SDLK_RIGHT, true);
            if (frame == 60) after = HandShown();
        };
        const WindowPlay::Result result = WindowPlay::Run(options);
        ASSERT_EQ(result.status, WindowPlay::Status::Played) << result.message;
        if (!autoplay) {
            EXPECT_TRUE(before) << "a new player's first level shows the hand";
        }
        EXPECT_FALSE(after) << (autoplay ? "autoplay" : "steering");
    }
}
