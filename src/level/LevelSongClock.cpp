/*
 * Chooses each frame's time step so that the road keeps to the music. While the music plays, Step
 * turns the song position into a target in road time and lets the follower pick the step from the
 * road's error; otherwise it resets the follower and returns the measured time. The static queries
 * go through one shared pointer, set by the clock that was enabled last.
 */
#include "level/LevelSongClock.h"

#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "level/BoxSpawnerController.h"
#include "level/HitTiming.h"
#include "level/MainGameState.h"

namespace Quillfen::Corvala {
namespace {

LevelSongClock* g_active = nullptr;

}  // namespace

void LevelSongClock::OnEnable() {
    g_active = this;
}

void LevelSongClock::OnDisable() {
    // A newer clock may have been enabled before this one is disabled, and its registration has to
    // stay.
    if (g_active == this) g_active = nullptr;
}

double LevelSongClock::RoadTarget(double songPositionMs, double latencySeconds, int audioOffsetMs, double leadIn) {
    // At 10000 ms, with 0.1 s latency, a 50 ms offset and a 2 s lead-in, the road belongs at 10 -
    // 0.1 - 0.05 + 2 = 11.85 s.
    return songPositionMs / 1000.0 - latencySeconds - audioOffsetMs / 1000.0 + leadIn;
}

double LevelSongClock::SongTarget(const BoxSpawnerController& spawner) {
    const float latency = GameManager::Instance().RemoteConfigData().MusicTimeLatency;
    return RoadTarget(SoundManager::Instance().SongPlayer().CurrentSongPosition(), latency, HitTiming::AudioOffsetMs(),
                      spawner.m_delayStartGame);
}

std::optional<double> LevelSongClock::SongSeconds() {
    if (g_active == nullptr || !g_active->MusicPlaying()) return std::nullopt;
    return SongTarget(*g_active->m_spawner) - g_active->m_spawner->m_delayStartGame;
}

bool LevelSongClock::MusicPlaying() const {
    if (m_spawner == nullptr || !m_spawner->m_isSongPlayed ||
        MainGameState::MainGamePlayState != MainGameState::GameState::Playing)
        return false;
    // Once the music has stopped or started over at the song's end there is no clock to follow.
    const SoundManager& sound = SoundManager::Instance();
    const double song = sound.SongPlayer().CurrentSongPosition() / 1000.0;
    // Without the lead-in the road time counts from the start of the song, as the song position
    // does.
    const double road = m_spawner->m_timeCurrentRoad - m_spawner->m_delayStartGame;
    return SongClockFollower::HasSongClock(sound.SongPlayer().IsPlaying, song, road, sound.SoundLength);
}

float LevelSongClock::Step(float dt) {
    // Cleared first, so that LastTarget gives none for a frame stepped without the music.
    m_target.reset();
    if (!MusicPlaying()) {
        m_follower.Reset();
        return dt;
    }
    // The music as the frame starts; this frame's road should show that moment.
    const float speed = BoxSpawnerController::GamePlaySpeed;
    m_target = SongTarget(*m_spawner);
    // The error an unadjusted step would leave: road 5.00, dt 0.02, speed 1 and target 5.01 give
    // 0.01, so the road would be ahead.
    const double plain = m_spawner->m_timeCurrentRoad + dt * speed - *m_target;
    return m_follower.Step(dt, plain, speed);
}

float LevelSongClock::FrameTime(float dt) {
    return g_active == nullptr ? dt : g_active->Step(dt);
}

std::optional<double> LevelSongClock::LastTarget() {
    return g_active == nullptr ? std::nullopt : g_active->m_target;
}

std::optional<double> LevelSongClock::CurrentOffset() {
    if (g_active == nullptr || !g_active->MusicPlaying()) return std::nullopt;
    return g_active->m_spawner->m_timeCurrentRoad - SongTarget(*g_active->m_spawner);
}

}  // namespace Quillfen::Corvala
