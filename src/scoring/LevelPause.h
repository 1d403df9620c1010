#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawnerController;

// The player's own pause of a running level: the back button, Escape (outside debug mode, where
// it stays the level's action that leaves the level), or a lost window focus freezes the level as a halt does and
// opens the pause popup; resume goes on exactly where it stopped (no rewind, no heart), restart
// plays the song again, home leaves for the home screen. Only a level that is playing pauses:
// before the first touch nothing runs, and a halted level is already frozen.
class LevelPause : public Platform::Component {
public:
    void SetSpawner(BoxSpawnerController* spawner) { m_spawner = spawner; }

    // Freezes a playing level and opens the popup; false when there was nothing to pause.
    bool Pause();
    void Resume();
    void Restart();
    void Home();
    bool IsPaused() const { return m_paused; }

    // The enabled level's pause, or nullptr.
    static LevelPause* Active();
    // Pauses the active level, if there is one that plays (the window lost its focus).
    static void PauseActive();
    // Whether the active level is paused by the player.
    static bool IsActivePaused();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // The back button (Escape) pauses: one entry on the game's back-button stack while playing.
    void ArmBackButton();
    BoxSpawnerController* m_spawner = nullptr;
    bool m_paused = false;
    float m_roadSpeed = 0;
    float m_gamePlaySpeed = 0;
    bool m_songStarted = false;
    float m_songSeconds = 0;
    std::int32_t m_backAction = 0;  // the back-button stack's id of our entry
};

}  // namespace Quillfen::Corvala
