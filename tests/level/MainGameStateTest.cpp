/*
 * Walks the static play state through a table of transitions, checking both the returned flag and
 * the state left behind, then checks the reset.
 */
#include <gtest/gtest.h>

#include "level/MainGameState.h"

using Quillfen::Corvala::MainGameState;
using State = MainGameState::GameState;

TEST(MainGameStateTest, GuardedTransitions) {
    using Transition = bool (*)();
    struct Case {
        State from;
        Transition transition;
        const char* name;
        bool allowed;
        State to;
    };
    // A refused row has the same state in from and to: a refusal must return false and also leave
    // the state alone. GameOver may go back to Playing, as when a run is continued, but GameEnded
    // may not.
    const Case cases[] = {
        {State::None, &MainGameState::SetGameIsReadyStart, "ReadyStart", true, State::ReadyStart},
        {State::ReadyStart, &MainGameState::SetGameIsReadyStart, "ReadyStart", false, State::ReadyStart},
        {State::Playing, &MainGameState::SetGameIsReadyStart, "ReadyStart", false, State::Playing},
        {State::ReadyStart, &MainGameState::SetGameIsPlaying, "Playing", true, State::Playing},
        {State::GameOver, &MainGameState::SetGameIsPlaying, "Playing", true, State::Playing},
        {State::None, &MainGameState::SetGameIsPlaying, "Playing", false, State::None},
        {State::GameEnded, &MainGameState::SetGameIsPlaying, "Playing", false, State::GameEnded},
        {State::Playing, &MainGameState::SetStateGameOver, "GameOver", true, State::GameOver},
        {State::GameOver, &MainGameState::SetStateGameOver, "GameOver", false, State::GameOver},
        {State::ReadyStart, &MainGameState::SetStateGameOver, "GameOver", false, State::ReadyStart},
        {State::Playing, &MainGameState::SetStateGameEnded, "GameEnded", true, State::GameEnded},
        {State::GameOver, &MainGameState::SetStateGameEnded, "GameEnded", false, State::GameOver},
    };
    for (const auto& c : cases) {
        // The state is planted directly, so each row stands alone and does not depend on the one
        // before it.
        MainGameState::MainGamePlayState = c.from;
        EXPECT_EQ(c.transition(), c.allowed) << c.name << " from " << static_cast<int>(c.from);
        EXPECT_EQ(MainGameState::MainGamePlayState, c.to) << c.name << " from " << static_cast<int>(c.from);
    }
    // Starts from GameEnded, which refuses Playing above, to show that the reset works from a
    // finished level too.
    MainGameState::MainGamePlayState = State::GameEnded;
    MainGameState::FirstInitGame();
    EXPECT_EQ(MainGameState::MainGamePlayState, State::None);
}
