/*
 * Runs a level from loading to its end. Start posts the loaded event, which comes back over the
 * bus to InnitMapNote to prepare the chart and create the first boxes; StartGame then lets Update
 * do its work. A playing frame first handles the music, then advances m_timeCurrentRoad and the
 * road, and only then compares that clock with the notes to create boxes and to detect the end.
 * BoxSpawner::m_boxCouting is the index of the next note to create. MainGameFxState keeps the
 * closing effects from starting twice.
 */
#include "level/BoxSpawnerController.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/JsonReader.h"
#include "chart/PlayerControlConfig.h"
#include "chart/TovikConfig.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawner.h"
#include "level/HitTiming.h"
#include "level/CoinSpawner.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameController.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"

namespace Quillfen::Corvala {

using State = MainGameState::GameState;
using FxState = MainGameState::GameFxState;

void BoxSpawnerController::SetParts(const Parts& parts) {
    m_gameController = parts.gameController;
    m_boxSpawner = parts.boxSpawner;
    ChangeGameSpeed = parts.changeGameSpeed;
    ParentRoad = parts.parentRoad;
    m_DataEventList = parts.dataEventList;
    m_uiGamePlay = parts.uiGamePlay;
    m_mainItemEffect = parts.mainItemEffect;
}

// Must run before BoxSpawnerInit posts GameDataIsLoaded; without this listener InnitMapNote would
// not be called and the chart would stay unprepared.
void BoxSpawnerController::OnEnable() {
    auto& bus = EventDispatcher::Instance();
    m_loadedListener = bus.RegisterListener(std::string_view(EventInGameConfig::GameDataIsLoaded),
                                            [this](const std::any& sender) { InnitMapNote(sender); });
    m_startListener = bus.RegisterListener(std::string_view(EventInGameConfig::StartGame),
                                           [this](const std::any& sender) { StartPlayGame(sender); });
}

// HasInstance is asked first, so that teardown does not go through Instance() once the bus is
// gone.
void BoxSpawnerController::OnDisable() {
    if (!EventDispatcher::HasInstance()) return;
    auto& bus = EventDispatcher::Instance();
    bus.RemoveListener(std::string_view(EventInGameConfig::GameDataIsLoaded), m_loadedListener);
    bus.RemoveListener(std::string_view(EventInGameConfig::StartGame), m_startListener);
}

void BoxSpawnerController::Start() {
    BoxSpawnerInit();
}

void BoxSpawnerController::BoxSpawnerInit() {
    MainGameState::FirstInitGame();
    // Static, so a speed changed in an earlier level would otherwise carry over into the lead-in
    // and the road movement.
    GamePlaySpeed = 1.0f;
    auto& bus = EventDispatcher::Instance();
    bus.PostEvent(std::string_view(EventInGameConfig::GameDataLoading));
    bus.PostEvent(std::string_view(EventInGameConfig::GameDataIsLoaded));
}

void BoxSpawnerController::InnitMapNote(const std::any& /*sender*/) {
    if (ParentRoad != nullptr) m_currentRoadPos = ParentRoad->GetPosition();
    MainGameFxState = FxState::None;
    if (m_DataEventList == nullptr || !m_DataEventList->Data || m_DataEventList->Data->eventList.empty())
        return;
    auto& notes = m_DataEventList->Data->eventList;
    m_RoadSpeed = TovikConfig::RoadSpeed * m_DataEventList->Data->DurationNote;

    // A first note that comes too early gets a lead-in. The road travels towards smaller z, so
    // adding to z moves it back, and the music waits one second. With road speed 20, play speed 1
    // and a rewind of 2 s, for example, the road would start 40 further away.
    if (notes.front().StartTime < PlayerControlConfig::LimitTimeForFirstNote) {
        m_currentRoadPos.z += m_RoadSpeed * PlayerControlConfig::TimeRewindWhenPauseGame * GamePlaySpeed;
        if (ParentRoad != nullptr) ParentRoad->SetPosition(m_currentRoadPos);
        m_delayStartGame = 1;
    } else {
        m_delayStartGame = 0;
    }

    // Types and props are assigned first, then the layout receives the chart and the road speed,
    // and only then does it check the chart. Boxes are created after all of this.
    GenerateAndSortNoteType::RandomNoteTypeAndProp(notes);
    m_boxSpawner->SetLayoutChart(&notes);
    m_boxSpawner->SetLayoutRoadSpeed(m_RoadSpeed);
    m_boxSpawner->CheckListDataEventViolate();

    m_delayTimePlaySong = m_delayStartGame;
    // The recorded hits are static; clearing them keeps the previous level's hits out of this
    // level's median.
    HitTiming::Reset();
    m_boxSpawner->InitializeBoxList();
    // InitBox creates nothing in the first half second of play, so notes already inside the live
    // time are created here. CreateNode reads m_boxCouting rather than i, hence the increment
    // after each call.
    const auto preload =
        std::min<std::size_t>(static_cast<std::size_t>(TovikConfig::CountInitFirstNotes), notes.size());
    for (std::size_t i = 0; i < preload; ++i) {
        if (notes[i].StartTime <= TovikConfig::TimeLiveNote) {
            CreateNode();
            ++BoxSpawner::m_boxCouting;
        }
    }
}

void BoxSpawnerController::StartPlayGame(const std::any& /*sender*/) {
    // A StartGame event in any other state is ignored, so it cannot clear m_isSongPlayed in the
    // middle of a level.
    if (MainGameState::MainGamePlayState != State::ReadyStart) return;
    MainGameState::SetGameIsPlaying();
    m_isSongPlayed = false;
}

void BoxSpawnerController::Update() {
    if (MainGameState::MainGamePlayState != State::Playing) return;
    StartPlaySong();
    RoadMovement();
    InitBox();
    CheckEndGame();
}

// Without a lead-in the delay is 0, which still passes the >= test: the first frame only
// subtracts, and the music starts on the next one.
void BoxSpawnerController::StartPlaySong() {
    if (m_isSongPlayed) return;
    if (m_delayTimePlaySong >= 0) {
        m_delayTimePlaySong -= Platform::Time::DeltaTime();
        return;
    }
    SoundManager::Instance().PlaySong(0);
    m_isSongPlayed = true;
}

// Clock and road are both scaled by GamePlaySpeed, so one second of m_timeCurrentRoad is
// m_RoadSpeed of distance at any play speed. With road speed 20, play speed 1.5 and a frame of
// 0.02 s, the clock gains 0.03 and z drops by 0.6.
void BoxSpawnerController::RoadMovement() {
    const float dt = Platform::Time::DeltaTime();
    m_timeCurrentRoad += dt * GamePlaySpeed;
    if (ParentRoad == nullptr) return;
    Platform::Vector3 p = ParentRoad->GetPosition();
    p.z -= dt * m_RoadSpeed * GamePlaySpeed;
    ParentRoad->SetPosition(p);
    m_currentRoadPos = p;
}

// Looks for due notes at most about twice a second. If the live time were 3, a note at 10 would be
// due from road time 7 and be created at the first look after that.
void BoxSpawnerController::InitBox() {
    m_timeCount += Platform::Time::DeltaTime();
    if (m_timeCount < 0.5f) return;
    const auto& notes = m_DataEventList->Data->eventList;
    const auto n = static_cast<std::int32_t>(notes.size());
    if (BoxSpawner::m_boxCouting > n - 1) return;
    const float originalLive =
        ChangeGameSpeed != nullptr ? ChangeGameSpeed->OriginalTimeLiveNote : TovikConfig::TimeLiveNote;
    // Measured once, for the first waiting note; it does not change while the loop moves on to
    // later notes.
    const float gap = notes[static_cast<std::size_t>(BoxSpawner::m_boxCouting)].StartTime - m_timeCurrentRoad;
    while (BoxSpawner::m_boxCouting <= n - 2 &&
           notes[static_cast<std::size_t>(BoxSpawner::m_boxCouting)].StartTime <=
               m_timeCurrentRoad + TovikConfig::TimeLiveNote &&
           gap < originalLive) {
        CreateNode();
        ++BoxSpawner::m_boxCouting;
    }
    m_timeCount = 0;
}

// Leaves m_boxCouting alone: the callers advance it afterwards, even when debug mode hides the
// boxes, so the index keeps pace with the chart.
void BoxSpawnerController::CreateNode() {
    const QFGameConfig& config = QFGameConfig::Instance();
    if (config.IsDebugMode && config.DebugConfig.IsHideBox) return;
    const auto& note = m_DataEventList->Data->eventList[static_cast<std::size_t>(BoxSpawner::m_boxCouting)];
    if (note.NoteID == static_cast<std::int32_t>(SoundType::SOUND_GUN_Change)) {
        m_boxSpawner->CreateColorBox();
    } else {
        m_boxSpawner->CreateMainBox();
        m_boxSpawner->CreateProp();
    }
    ++MainGameController::CountNoteConsumedKey;
}

float BoxSpawnerController::SongLength() const {
    return SoundManager::Instance().SoundLength;
}

// The chart is checked here so that both branches can call back() on the list.
void BoxSpawnerController::CheckEndGame() {
    if (m_DataEventList == nullptr || !m_DataEventList->Data || m_DataEventList->Data->eventList.empty())
        return;
    if (ChangeGameSpeed != nullptr && ChangeGameSpeed->IsEndlessMode) {
        CheckEndGameEndless();
    } else {
        CheckEndGameNormal();
    }
}

void BoxSpawnerController::CheckEndGameNormal() {
    const auto& last = m_DataEventList->Data->eventList.back();
    const float live = TovikConfig::TimeLiveNote;
    if (m_uiGamePlay != nullptr) m_uiGamePlay->SetParameterGameProcess(m_timeCurrentRoad, last.StartTime);
    // A note without a length ends where it starts; an end time of 0 must not end the song early.
    const float lastEnd = std::max(last.StartTime, last.EndTime);
    // With a timeGetCoin of 15 and 3 s of fireworks, a last note ending at 100 starts the
    // fireworks after 112 and ends the level after 115.
    if (m_timeCurrentRoad > lastEnd + CoinSpawner::timeGetCoin) {
        // FinishLevel stores a median on each call that has hits, so it depends on
        // SetStateGameEnded returning true.
        if (MainGameState::SetStateGameEnded()) HitTiming::FinishLevel();
        if (m_gameController != nullptr) m_gameController->OnLevaveGame();
        return;
    }
    // No closing effect may begin until the last note is within the live time.
    if (last.StartTime >= m_timeCurrentRoad + live) return;
    if (MainGameFxState == FxState::None) {
        MainGameFxState = FxState::IsShowingCoin;
        EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::CreateCoin));
    }
    // The return leaves the fireworks to a later frame. They only require that they have not
    // begun, so they can also follow directly from IsShowingCoin when the music outlasts the
    // coins.
    if (m_timeCurrentRoad > SongLength() && MainGameFxState == FxState::IsShowingCoin) {
        MainGameFxState = FxState::IsSongEnded;
        SoundManager::Instance().StopAllSound();
        return;
    }
    const float fireworks = CoinSpawner::m_timeAffterEatLastCoin;
    if (m_timeCurrentRoad > lastEnd + CoinSpawner::timeGetCoin - fireworks &&
        MainGameFxState != FxState::IsFinishAndBackScene) {
        MainGameFxState = FxState::IsFinishAndBackScene;
        if (m_mainItemEffect != nullptr) m_mainItemEffect->ShowFireWorkEndGame(fireworks);
    }
}

void BoxSpawnerController::CheckEndGameEndless() {
    const auto& last = m_DataEventList->Data->eventList.back();
    const float live = TovikConfig::TimeLiveNote;
    // ChangeGameSpeed is not null here, because CheckEndGame tested it. At play speed 1 the coin
    // time is passed on; at any other speed, 0.
    if (m_timeCurrentRoad > SongLength() - live && !ChangeGameSpeed->IsChangeSongSpeed) {
        ChangeGameSpeed->LoadNewSongSpeed(GamePlaySpeed == 1.0f ? CoinSpawner::timeGetCoin : 0.0f);
    } else {
        if (last.StartTime < m_timeCurrentRoad + live) GenerataCoinGroup();
        // Keeps the shown progress from falling when the road clock is set back. If the clock
        // drops from 60 to 0, progress runs on from 60 by frame time until the clock has caught
        // up, and then follows it again.
        if (m_timeCurrentRoad < m_timeForEndlessMode) {
            m_timeForEndlessMode += Platform::Time::DeltaTime();
        } else {
            m_timeForEndlessMode = m_timeCurrentRoad;
        }
    }
    if (m_uiGamePlay != nullptr) m_uiGamePlay->SetParameterGameProcess(m_timeForEndlessMode, last.StartTime);
}

void BoxSpawnerController::GenerataCoinGroup() {
    if (MainGameFxState != FxState::None) return;
    MainGameFxState = FxState::IsShowingCoin;
    EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::CreateCoin));
}

// Moves the road back by the rewind distance and hands the current note back to the spawner. The
// road clock is not changed here, and during the first tutorial nothing happens.
void BoxSpawnerController::RePlayGame() {
    if (!TovikConfig::IsTutorialForTheFirstTime) {
        if (ParentRoad != nullptr) {
            Platform::Vector3 p = ParentRoad->GetPosition();
            p.z += m_RoadSpeed * PlayerControlConfig::TimeRewindWhenPauseGame;
            ParentRoad->SetPosition(p);
            m_currentRoadPos = p;
            // A jump, not travel: boxes just behind the gun must not sweep back through it.
            Platform::Physics::ResetSweeps(*ParentRoad);
        }
        if (ChangeGameSpeed != nullptr) ChangeGameSpeed->ChangeTimeStepOnChangeSongSpeed();
        m_boxSpawner->ResetCurrentNote();
    }
}

void BoxSpawnerController::ReloadMoveBoxPosition() {
    m_boxSpawner->ReloadMoveBoxPosition();
}

}  // namespace Quillfen::Corvala
