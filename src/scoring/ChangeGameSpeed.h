#pragma once

#include <any>
#include <functional>
#include <vector>

#include "core/EventDispatcher.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawnerController;
class MainItemEffect;

// Endless mode: a song already cleared with three stars restarts from its first note when its
// chart runs out, a step faster on each pass, until the configured limit.
class ChangeGameSpeed : public Platform::Component {
public:
    using OnResetSong = std::function<void()>;
    // Called each time a new pass starts.
    static inline std::vector<OnResetSong> ResetSong;

    // A one-shot countdown: armed with seconds, it fires once after they have run out.
    struct Countdown {
        bool armed = false;
        float seconds = 0;
        void Arm(float s) {
            seconds = s;
            armed = true;
        }
        // Returns true on the step on which it fires.
        bool Step(float dt);
    };

    float DistanceChangeSongSpeed = 0;
    float TimeBetweennChangeSpeed = 0;
    bool IsEndlessMode = false;
    bool IsChangeSongSpeed = false;
    float OriginalTimeLiveNote = 0;

    void SetParts(BoxSpawnerController* controller, MainItemEffect* mainItemEffect) {
        m_boxSpawnerController = controller;
        m_mainItemEffect = mainItemEffect;
    }

    void SetSpeedGameInStart(const std::any& sender);
    void LoadNewSongSpeed(float delayTime);
    void ChangeTimeStepOnChangeSongSpeed();
    void ResetChangeGameSpeed();
    void SetDelaySong() { m_showEndless.Arm(m_currentDelayTime); }
    void SetChangeSongSpeed(float time) { m_changeSpeed.Arm(time); }

    // Readable state for tests and reports.
    const Countdown& AnnouncementCountdown() const { return m_showEndless; }
    const Countdown& StopMusicCountdown() const { return m_stopSong; }
    const Countdown& SpeedChangeCountdown() const { return m_changeSpeed; }
    int PassesStarted() const { return m_passesStarted; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartNewPass();

    BoxSpawnerController* m_boxSpawnerController = nullptr;
    MainItemEffect* m_mainItemEffect = nullptr;
    // The three countdowns (armed flag and seconds): m_isShowedEffect/m_timeShowEndLessEffect,
    // m_isSongStoped/m_timeToStopLastSong and m_isChangeing/m_timeToStartChangeSpeedSong.
    Countdown m_showEndless;
    Countdown m_stopSong;
    Countdown m_changeSpeed;
    float m_currentDelayTime = 0;
    int m_passesStarted = 0;
    EventDispatcher::ListenerId m_loadingListener = 0;
};

}  // namespace Quillfen::Corvala
