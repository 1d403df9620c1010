#pragma once

#include <optional>

#include "level/SongClockFollower.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawnerController;

// The level's road kept on the music, whoever runs the frame loop (the window, a headless run, a
// script): the runner asks FrameTime for each frame's step before it steps the engine. Outside a
// level, before the music plays, and for a runner that steps a fixed frame time on the virtual
// clock (which the music follows exactly), the step is the measured frame time.
class LevelSongClock : public Platform::Component {
public:
    explicit LevelSongClock(BoxSpawnerController* spawner = nullptr) : m_spawner(spawner) {}

    // The step for a frame of measured time dt: the active level's, or dt without one.
    static float FrameTime(float dt);
    // The song clock the last step was chosen for, in seconds of road time (none when the step
    // was not chosen against the music).
    static std::optional<double> LastTarget();
    // How far the road stands from the music now, in seconds (none outside a playing level).
    static std::optional<double> CurrentOffset();

    // Where the road should stand now: the song clock plus the lead-in before the music started
    // (and the music latency the song was started with), in seconds of road time.
    static double SongTarget(const BoxSpawnerController& spawner);
    // The same from its parts: the music's position, its latency, the player's audio offset (the
    // road is held back by it) and the lead-in.
    static double RoadTarget(double songPositionMs, double latencySeconds, int audioOffsetMs, double leadIn);
    // The moment of the song the player hears now, in seconds (none outside a playing level).
    static std::optional<double> SongSeconds();

    void SetSpawner(BoxSpawnerController* spawner) { m_spawner = spawner; }
    bool MusicPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Step(float dt);

    BoxSpawnerController* m_spawner = nullptr;
    SongClockFollower m_follower;
    std::optional<double> m_target;
};

}  // namespace Quillfen::Corvala
