#pragma once

#include <any>

#include "core/EventDispatcher.h"
#include "level/MainGameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

class BoxSpawner;
class ChangeGameSpeed;
class JsonReader;
class MainGameController;
class MainItemEffect;
class UIGameplay;

// The clock of a level: starts it, prepares the chart, moves the road, turns notes into boxes a
// fixed time before they are due, starts the music after the lead-in and ends the song.
class BoxSpawnerController : public Platform::Component {
public:
    struct Parts {
        MainGameController* gameController = nullptr;
        BoxSpawner* boxSpawner = nullptr;
        Corvala::ChangeGameSpeed* changeGameSpeed = nullptr;
        Platform::Node* parentRoad = nullptr;
        JsonReader* dataEventList = nullptr;
        UIGameplay* uiGamePlay = nullptr;
        MainItemEffect* mainItemEffect = nullptr;
    };
    void SetParts(const Parts& parts);

    static inline MainGameState::GameFxState MainGameFxState = MainGameState::GameFxState::None;
    static inline float GamePlaySpeed = 1.0f;

    Corvala::ChangeGameSpeed* ChangeGameSpeed = nullptr;
    Platform::Node* ParentRoad = nullptr;

    // Shared with the pause controller and the game-speed logic, which halt, rewind and repeat
    // the timeline.
    float m_RoadSpeed = 20.0f;
    float m_timeCurrentRoad = 0;
    float m_timeCount = 0;
    float m_delayStartGame = 0;
    float m_delayTimePlaySong = 0;
    bool m_isSongPlayed = false;
    Platform::Vector3 m_currentRoadPos;
    float m_timeForEndlessMode = 0;

    void BoxSpawnerInit();
    void InnitMapNote(const std::any& sender);
    void StartPlayGame(const std::any& sender);
    void CreateNode();
    void RePlayGame();
    void ReloadMoveBoxPosition();
    void GenerataCoinGroup();

    void StartPlaySong();
    void RoadMovement();
    void InitBox();
    void CheckEndGame();

    BoxSpawner* Spawner() const { return m_boxSpawner; }
    JsonReader* DataEventList() const { return m_DataEventList; }
    // Seconds of the song: the music's length, or the chart's end plus a short silence without it.
    float SongLength() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void CheckEndGameNormal();
    void CheckEndGameEndless();

    MainGameController* m_gameController = nullptr;
    BoxSpawner* m_boxSpawner = nullptr;
    JsonReader* m_DataEventList = nullptr;
    UIGameplay* m_uiGamePlay = nullptr;
    MainItemEffect* m_mainItemEffect = nullptr;
    EventDispatcher::ListenerId m_loadedListener = 0;
    EventDispatcher::ListenerId m_startListener = 0;
};

}  // namespace Quillfen::Corvala
