/*
 * Holds the play state as one static value, so whoever reads it sees the same level and there can
 * be only one level at a time.
 */
#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// The level's play state and its guarded transitions; each returns whether it changed the state.
class MainGameState {
public:
    enum class GameState : std::int32_t {
        None = 0,
        ReadyStart = 1,
        Playing = 2,
        IsChangeSoundSpeed = 3,
        IsAutoPlay = 4,
        GameOver = 5,
        GameEnded = 6,
    };
    enum class GameFxState : std::int32_t {
        None = 0,
        IsSongEnded = 1,
        IsShowingCoin = 2,
        IsShowingFxFireWork = 3,
        IsFinishAndBackScene = 4,
    };
    enum class SliderFerverState : std::int32_t {
        None = 0,
        IsUp = 1,
        IsDown = 2,
    };

    // Assigning this directly skips the guards, so a change of state should go through the setters
    // and their result.
    static inline GameState MainGamePlayState = GameState::None;

    // Unconditional, unlike the setters: it is the way back from GameEnded, which none of them
    // leaves.
    static void FirstInitGame() { MainGamePlayState = GameState::None; }
    static bool SetGameIsReadyStart();
    static bool SetGameIsPlaying();
    static bool SetStateGameOver();
    static bool SetStateGameEnded();
};

}  // namespace Quillfen::Corvala
