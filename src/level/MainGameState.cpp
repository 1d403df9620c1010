/*
 * Moves the shared play state along None, ReadyStart, Playing and then GameOver or GameEnded. A
 * call made from any other starting state returns false and leaves the state alone.
 */
#include "level/MainGameState.h"

namespace Quillfen::Corvala {

bool MainGameState::SetGameIsReadyStart() {
    if (MainGamePlayState != GameState::None) return false;
    MainGamePlayState = GameState::ReadyStart;
    return true;
}

bool MainGameState::SetGameIsPlaying() {
    // GameOver is accepted too, because a halted level can be continued; GameEnded is not.
    if (MainGamePlayState != GameState::ReadyStart && MainGamePlayState != GameState::GameOver) return false;
    MainGamePlayState = GameState::Playing;
    return true;
}

bool MainGameState::SetStateGameOver() {
    if (MainGamePlayState != GameState::Playing) return false;
    MainGamePlayState = GameState::GameOver;
    return true;
}

bool MainGameState::SetStateGameEnded() {
    if (MainGamePlayState != GameState::Playing) return false;
    MainGamePlayState = GameState::GameEnded;
    return true;
}

}  // namespace Quillfen::Corvala
