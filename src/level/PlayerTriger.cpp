/*
 * Sorts what the gun's volume touches by the node's layer and turns it into score, effects and
 * tallies. OnTriggerEnter passes each contact to OngitrerBox, which deals with coins, keys, props
 * and colour gates itself and sends other boxes through ComboExecute for judging. A held note then
 * starts a firing loop that lives across frames: m_currentBoxParamerterForTrail names the note,
 * m_onTrigerStayed says the loop is running, Update feeds it, and StopSoundSleam ends it. The loop
 * must be stopped before the held pointer is cleared or replaced, because stopping works through
 * that pointer.
 */
#include "level/PlayerTriger.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "chart/GameLayerConfig.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "level/Box.h"
#include "level/BoxSpawner.h"
#include "level/EventInGameConfig.h"
#include "level/HitTiming.h"
#include "level/KeySpawner.h"
#include "level/LevelSongClock.h"
#include "level/LevelStats.h"
#include "level/LevelTally.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Node.h"
#include "platform/engine/Tween.h"
#include "scoring/FerverTimeManager.h"
#include "scoring/GunBarrelController.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "themes/ChangeThemeConfig.h"
#include "themes/ColorBoundary.h"
#include "themes/ThemeEffects.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Combo = ChangeThemeConfig::TypeOfCombo;

// The pointers are borrowed, and a second call replaces all six, so a part left out of it becomes
// null. A null part is allowed: its effect is skipped while the counting goes on. The theme comes
// separately through SetTheme.
void PlayerTriger::SetParts(const Parts& parts) {
    m_gunBarrelController = parts.gunBarrelController;
    m_uiGamePlay = parts.uiGamePlay;
    m_mainItemEffect = parts.mainItemEffect;
    m_keySpawner = parts.keySpawner;
    m_ferverTimeManager = parts.ferverTimeManager;
    m_boxSpawner = parts.boxSpawner;
}

void PlayerTriger::Awake() {
    // Room for the level's tweens up front, so hits in play do not grow the tween store.
    Platform::Tween::Reserve(200);
    m_comboCounting = 0;
}

void PlayerTriger::OnTriggerEnter(Platform::Collider& other) {
    OngitrerBox(other.GetNode());
}

void PlayerTriger::OnTriggerExit(Platform::Collider& other) {
    // A volume that was switched off or put away has not left the gun; only a parting counts.
    if (!other.IsLive() || !m_onTrigerStayed) return;
    // StopSoundSleam needs the held pointer still set to end the trail, the sound and the gun
    // loop. DeactivateHeldNote clears it, so it comes second.
    Box* held = m_currentBoxParamerterForTrail;
    StopSoundSleam();
    DeactivateHeldNote(held);
}

void PlayerTriger::DeactivateHeldNote(Box* box) {
    if (box == nullptr) return;
    box->UnAtiveNote();
    if (m_boxSpawner != nullptr) m_boxSpawner->ForgetBox(box);
    // Cleared only when it still names this box, so putting away one note cannot drop another that
    // is being held.
    if (m_currentBoxParamerterForTrail == box) m_currentBoxParamerterForTrail = nullptr;
}

void PlayerTriger::Update() {
    if (!m_onTrigerStayed) return;
    // The position was stored once, when the note was touched, and the trail gets that same point
    // every frame while the loop runs.
    if (m_currentBoxParamerterForTrail != nullptr)
        m_currentBoxParamerterForTrail->SetDynamicPositionNoteTrail(m_positionBoxTrailCollision);
    if (m_gunBarrelController != nullptr) m_gunBarrelController->GunEffectLoop();
    // Leaving the Playing state ends the loop but keeps the held pointer. The flag is then false,
    // so later frames return at the top, and the note itself is put away when the next held note
    // arrives.
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) StopSoundSleam();
}

// Ends the firing loop without putting the note away: the held pointer stays set, and callers that
// are done with the note call DeactivateHeldNote as well. With no held note it returns before
// touching the sound or the gun.
void PlayerTriger::StopSoundSleam() {
    if (m_currentBoxParamerterForTrail == nullptr) return;
    m_currentBoxParamerterForTrail->DisableNoteTrail();
    SoundManager::Instance().Stop(SoundType::SOUND_GUN_Machine, -1, true);
    if (m_gunBarrelController != nullptr) m_gunBarrelController->EndEffectGunShootLoop();
    m_onTrigerStayed = false;
}

void PlayerTriger::OngitrerBox(Platform::Node& other) {
    const int layer = other.GetLayer();
    // Unlike a coin, a key does not return here. A key node without a Box ends at the null check
    // below; one that carries a Box goes on as a note.
    if (layer == GameLayerConfig::Layer_Key_Item) {
        if (m_keySpawner != nullptr) m_keySpawner->CollectKey();
        ++LevelStats::keysCollected;
        if (m_mainItemEffect != nullptr) m_mainItemEffect->KeyStartFly(other);
    } else if (layer == GameLayerConfig::Layer_Coin_Item) {
        SoundManager::Instance().Play(SoundType::Sound_GUN_Hit_Coin);
        if (m_gunBarrelController != nullptr) m_gunBarrelController->ShowCoinEffect();
        // Counted before the effect is told, so the effect receives the new total: the fifth coin
        // passes 5.
        ++MainGameController::CoinCollected;
        if (m_mainItemEffect != nullptr)
            m_mainItemEffect->AddCountOfCoin(MainGameController::CoinCollected, other);
        return;
    }
    Box* box = other.GetComponent<Box>();
    if (box == nullptr) return;

    // A prop ends the run through the routine. It returns before any judging, so it changes
    // neither the combo nor the note tally.
    if (layer == GameLayerConfig::Layer_Prop) {
        ++LevelStats::wrongShots;
        StartRoutine(BreakGlassBeforEndGame());
        box->DisableDisplay();
        if (m_gunBarrelController != nullptr) {
            m_gunBarrelController->OnBarrelHitBox();
            m_gunBarrelController->GunEffect(box->ThisNoteColorType);
        }
        return;
    }
    // A gate gives no points and leaves the combo alone. It does not return here, but goes on to
    // the held-note and NoteID checks below.
    if (layer == GameLayerConfig::Layer_Switch_Box) {
        if (m_gunBarrelController != nullptr) {
            m_gunBarrelController->m_currentColor = box->ThisNoteColorType;
            m_gunBarrelController->SwitchGuns();
        }
        SoundManager::Instance().Play(SoundType::SOUND_GUN_Change);
        LevelTally::Record(box->IndexNote, LevelTally::Outcome::GatePassed);
        box->ShowSwitchColorEffect();
        if (auto* look = box->GetNode().GetComponent<ColorBoundary>()) look->ActiveSwitchColorEffect();
    } else {
        // ComboExecute returns nothing, so its verdict is read from the counters it raises. If
        // perfect goes from 7 to 8 the note is tallied as Perfect; if neither counter moved, the
        // hit was spent on starting fever.
        const std::int32_t perfect = LevelStats::perfect, cool = LevelStats::cool;
        ComboExecute(other.GetPosition().x - GetNode().GetPosition().x);
        const bool judged = LevelStats::perfect > perfect || LevelStats::cool > cool;
        LevelTally::Record(box->IndexNote, LevelStats::perfect > perfect ? LevelTally::Outcome::Perfect
                                           : LevelStats::cool > cool     ? LevelTally::Outcome::Cool
                                                                         : LevelTally::Outcome::FeverStart);
        // Timing is kept for judged hits while a song clock exists. A note due at 12.300 s and hit
        // at 12.345 s records +45 ms, so positive means late.
        if (judged)
            if (const auto song = LevelSongClock::SongSeconds())
                HitTiming::Record((*song - box->NoteData.StartTime) * 1000.0);
        // Includes the hit that started fever, but not gates or props.
        ++MainGameController::NoteConsumed;
    }

    if (box->IsHeldNote()) {
        // The old note is remembered and its loop stopped before the pointer moves to the new one.
        // Touching the same box again restarts the loop without putting that box away.
        Box* previous = m_currentBoxParamerterForTrail;
        StopSoundSleam();
        if (previous != nullptr && previous != box) DeactivateHeldNote(previous);
        m_currentBoxParamerterForTrail = box;
        m_positionBoxTrailCollision = other.GetPosition();
        m_onTrigerStayed = true;
        if (m_gunBarrelController != nullptr) m_gunBarrelController->StartEffectGunShootLoop();
        SoundManager::Instance().Play(SoundType::SOUND_GUN_Machine);
        box->DisableDisplay();
        // A held note leaves before the layer change and DisableNoteCollider below, as its contact
        // has to last until OnTriggerExit sees the parting.
        return;
    }
    // NoteID doubles as the number of the sound to play, as the cast below shows. A gate carrying
    // the gun-change sound has already played it and stops here, with its display left on.
    if (box->NoteData.NoteID == static_cast<std::int32_t>(SoundType::SOUND_GUN_Change)) return;

    box->DisableDisplay();
    if (m_gunBarrelController != nullptr) {
        m_gunBarrelController->OnBarrelHitBox();
        m_gunBarrelController->GunEffect(box->ThisNoteColorType);
    }
    GameManager::Instance().OnTriggerVibration();
    // The miss volume counts boxes on Layer_Main_Box, so moving a hit note to another layer keeps
    // it from being counted as missed as well.
    other.SetLayer(GameLayerConfig::Layer_Main_Player);
    if (m_themeEffect != nullptr) m_themeEffect->SetBlurBorder();
    SoundManager::Instance().Play(static_cast<SoundType>(box->NoteData.NoteID));
    Box::DisableNoteCollider(box->IndexNote);
}

// Each call raises exactly one of feverStarts, perfect or cool, which OngitrerBox relies on to
// tell the outcome. The sign of the distance does not matter.
void PlayerTriger::ComboExecute(float distance) {
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    // Checked before judging, while points are added after it. The hit that fills the bar is
    // therefore judged as usual, and the next one starts fever, earning no points and leaving the
    // combo as it was.
    if (m_uiGamePlay != nullptr &&
        m_uiGamePlay->GetCountUpFerverTime() >= static_cast<float>(remote.FerverTotalPoint)) {
        // The theme starts every display's fever, its fever display first; without a theme the
        // fever display alone runs the fever time.
        if (m_themeEffect != nullptr) {
            m_themeEffect->StartLightEffect();
        } else if (m_ferverTimeManager != nullptr) {
            m_ferverTimeManager->ExcuteFerverTime(remote.FerverTimeDuration);
        }
        m_uiGamePlay->TurnOnFerverTimeBar();
        if (m_mainItemEffect != nullptr) m_mainItemEffect->ShowComboEfect(Combo::FerverTime);
        ++LevelStats::feverStarts;
        return;
    }
    // During fever a hit scores double and adds nothing to the bar. With a PerfectPoint of 10, a
    // perfect hit gives 20.
    const bool fever = VfxLightRoadManager::ComboState == VfxLightRoadManager::FerVerTimeStatus::Enable;
    const float d = std::fabs(distance);
    auto score = [&](std::int32_t points) {
        if (m_mainItemEffect != nullptr) m_mainItemEffect->PointCaculate(points);
    };
    auto feverPoints = [&](std::int32_t points) {
        if (m_uiGamePlay != nullptr) m_uiGamePlay->AddPointToFerverBar(points);
    };
    // The limit itself still counts as perfect. With a limit of 0.3, a hit at -0.25 takes a combo
    // of 4 to 5.
    if (d <= ChangeThemeConfig::MaxLimitPerfect) {
        ++m_comboCounting;
        ++LevelStats::perfect;
        LevelStats::maxCombo = std::max(LevelStats::maxCombo, m_comboCounting);
        if (!fever) {
            feverPoints(remote.FerverPerfectPoint);
            score(remote.PerfectPoint);
        } else {
            score(2 * remote.PerfectPoint);
        }
        if (m_mainItemEffect != nullptr) {
            m_mainItemEffect->ShowComboEfect(Combo::Perfect);
            m_mainItemEffect->ShowCountOfComboEffect(m_comboCounting);
        }
        return;
    }
    // Everything outside the perfect limit breaks the combo and scores as cool, however far off it
    // is. MaxLimitGood below decides just whether the Cool label appears.
    m_comboCounting = 0;
    ++LevelStats::cool;
    if (!fever) {
        score(remote.CoolPoint);
        feverPoints(remote.FerverCoolPoint);
    } else {
        score(2 * remote.CoolPoint);
    }
    if (d <= ChangeThemeConfig::MaxLimitGood && m_mainItemEffect != nullptr)
        m_mainItemEffect->ShowComboEfect(Combo::Cool);
}

// The glass and the pause come at once and the end panel after the fade. Without an item effect
// the wait is zero seconds, so the panel still comes.
Platform::Routine PlayerTriger::BreakGlassBeforEndGame() {
    SoundManager::Instance().PlaySound(SoundManager::MISS_SHOT, true);
    if (m_mainItemEffect != nullptr) m_mainItemEffect->ShowBrokenGlass();
    EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::OnGamePause));
    co_await Platform::WaitForSeconds(m_mainItemEffect != nullptr ? m_mainItemEffect->TimeFadeOutGlass
                                                                  : 0.0f);
    if (m_uiGamePlay != nullptr) m_uiGamePlay->OnShowPanelEndGame("wrong_shot");
}

}  // namespace Quillfen::Corvala
