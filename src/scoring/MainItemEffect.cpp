/*
 * Turns level events into display state plus a tween or timed routine. Score, coin and heart
 * counts change at once, while a key is counted only when its flight lands and a star's full
 * picture appears after a delay. Score and Star are statics of MainGameController, so they are not
 * tied to one instance of this component; hearts, keys and flags are members. SetLayout must run
 * before Initialize, which copies the heart count out of the layout.
 */
#include "scoring/MainItemEffect.h"

#include "audio/SoundManager.h"
#include "chart/TovikConfig.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameController.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Random.h"
#include "platform/ui/Image.h"
#include "platform/engine/Tween.h"
#include "scoring/ScoreToSprite.h"
#include "scoring/SpriteToText.h"
#include "scoring/UIGameplay.h"

namespace Quillfen::Corvala {

void MainItemEffect::SetLayout(const Layout& layout) {
    m_layout = layout;
}

// Star is static and would otherwise carry over from the previous level. Keys continue from the
// profile's count, so the first key flies to the first slot not yet filled.
void MainItemEffect::Initialize() {
    MainGameController::Star = 0;
    m_countKey = ProfileManager::Instance().KeyCollected();
    m_countOfHeart = m_layout.hearts;
}

void MainItemEffect::PointCaculate(std::int32_t pointValue) {
    MainGameController::Score += pointValue;
    m_shownScore = MainGameController::Score;
    if (m_scoreToSprite != nullptr) m_scoreToSprite->DisplayScore(MainGameController::Score);
}

// A request that arrives while a fever or endless show holds m_isBoring is dropped, not queued,
// and is not counted either. Other combo types are only recorded and do not block what follows.
void MainItemEffect::ShowComboEfect(TypeOfCombo type) {
    if (m_isBoring) return;
    m_lastComboShow = static_cast<int>(type);
    ++m_comboShows[static_cast<std::size_t>(type)];
    if (type == TypeOfCombo::EndlessMode) {
        m_isBoring = false;
        StartRoutine(ShowingEndlessMode());
    } else if (type == TypeOfCombo::FerverTime) {
        StartRoutine(ShowingFerverCombo());
    }
}

void MainItemEffect::ShowCountOfComboEffect(std::int32_t count) {
    m_shownComboCount = count;
    if (m_txtCountCombo != nullptr) m_txtCountCombo->DisplayCountPerfect(count);
}

void MainItemEffect::EnableFerverTime() {
    m_ferverBarShown = true;
}

void MainItemEffect::AddCountOfCoin(std::int32_t count, Platform::Node& posGetCoin) {
    m_ferverBarShown = false;
    m_shownCoins = count;
    Platform::Node* trail = Platform::ObjectPool::Instance().Spawn(
        TovikConfig::CoinFxTrailName, posGetCoin.GetPosition(), posGetCoin.GetLocalEulerAngles());
    // The count is already stored, so without a pooled trail only the flight is lost.
    if (trail == nullptr) return;
    // From the coin to the counter's icon through a point drawn beside the straight way.
    const Platform::Vector3 start = trail->GetPosition();
    const Platform::Vector3 icon = m_imgCoin != nullptr ? m_imgCoin->GetPosition() : start;
    // The middle is the halfway point shifted by up to 2 units on each axis: from (0, 0) to an
    // icon at (4, 6) it lies within x 0 to 4 and y 1 to 5, so the trails of successive coins
    // differ.
    const Platform::Vector3 middle{(icon.x + start.x) / 2 + Platform::Random::Range(-2.0f, 2.0f),
                                   (icon.y + start.y) / 2 + Platform::Random::Range(-2.0f, 2.0f), icon.z};
    // The callback captures only the trail, so returning it to the pool does not depend on this
    // component.
    Platform::Tween::Path(*trail, {middle, icon}, m_coinFlySpeed, 10).OnComplete([trail] {
        Platform::ObjectPool::Instance().Return(trail);
    });
}

void MainItemEffect::KeyStartFly(Platform::Node& obj) {
    const auto slot = static_cast<std::size_t>(m_countKey);
    // With three slots and m_countKey at 3 there is no flight. A negative count becomes a huge
    // slot index and fails the size checks.
    if (m_countKey < m_layout.keySlots && slot < m_flyingKeys.size() && slot < m_keySlots.size()) {
        // A second key while one flies restarts the same flight: the count rises when it lands.
        Platform::Node& key = *m_flyingKeys[slot];
        Platform::Tween::KillTweensOf(key);
        // The position is copied here because obj goes back to the pool below, before the flight
        // has finished.
        m_posKeyStartFly = obj.GetPosition();
        key.SetActive(true);
        key.SetPosition(m_posKeyStartFly);
        key.SetLocalScale(Platform::Vector3::One());
        Platform::Tween::PunchScale(key, {1.1f, 1.1f, 1.1f}, TimeObjectMove, 10, 1);
        Platform::Tween::Move(key, m_keySlots[slot]->GetPosition(), TimeObjectMove)
            .SetEase(TypeMove)
            .OnComplete([this] { ++m_countKey; });
    }
    // The key item leaves the road at once, flight or not.
    Platform::ObjectPool::Instance().Return(&obj);
}

void MainItemEffect::ShowBrokenGlass() {
    m_glassWrongShot = true;
    StartRoutine(IeActiveGlass());
}

// From 3 hearts the calls give 2, 1 and 0, and the step to 0 posts the pause event and opens the
// end panel. Further calls at 0 only flash the glass, so the level's end is not announced twice.
void MainItemEffect::MinusHeart() {
    m_glassWrongShot = false;
    StartRoutine(IeActiveGlass());
    if (m_countOfHeart > 1) {
        --m_countOfHeart;
    } else if (m_countOfHeart == 1) {
        m_countOfHeart = 0;
        EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::OnGamePause));
        if (m_uiGamePlay != nullptr) m_uiGamePlay->OnShowPanelEndGame("empty_life");
    }
}

// Brings a player with no hearts back with exactly one; it does nothing while hearts remain.
void MainItemEffect::AddHeart() {
    if (m_countOfHeart == 0 && m_layout.hearts > 0) m_countOfHeart = 1;
}

Platform::Routine MainItemEffect::IeActiveGlass() {
    m_valueItemGlass =
        TovikConfig::RandomDifferentElements(0, m_layout.glassPictures - 1, {m_valueItemGlass});
    m_glassShown = true;
    // Both times are waited out in one go, 0.4 + 0.4 = 0.8 seconds by default, so the flag covers
    // the fade as well.
    co_await Platform::WaitForSeconds(m_timeActiveGlass + TimeFadeOutGlass);
    m_glassShown = false;
}

// Star doubles as the index of the next mark, so each call earns at most one star. With marks at
// 1/3, 2/3 and 1, a handle that jumps from 0 to 0.7 earns the first star now and the second on the
// next call.
void MainItemEffect::ActiveStar(float handle) {
    const std::int32_t s = MainGameController::Star;
    if (s >= StarCount() || handle < m_layout.starMarks[static_cast<std::size_t>(s)]) return;
    if (static_cast<std::size_t>(s) < m_imgStarts.size()) {
        m_imgStarts[static_cast<std::size_t>(s)]->SetEnabled(true);
        StartRoutine(IESetImageStar(s));
    }
    // Counted even when the mark has no image, so progress does not depend on the pictures
    // supplied.
    MainGameController::Star = s + 1;
    if (TovikConfig::IsTutorialForTheFirstTime &&
        GameManager::Instance().RemoteConfigData().MaingameStarDisableTutorial >= MainGameController::Star)
        TovikConfig::IsTutorialForTheFirstTime = false;
}

Platform::Routine MainItemEffect::ShowingFerverCombo() {
    m_isBoring = true;
    co_await Platform::WaitForSeconds(m_ferferTextEffectTime);
    m_isBoring = false;
}

Platform::Routine MainItemEffect::ShowingEndlessMode() {
    m_isBoring = true;
    co_await Platform::WaitForSeconds(m_endlessModeEffectTime);
    m_isBoring = false;
}

// The star is the one earned when the routine started: read at its end, two stars earned within
// a second of each other would both name the later one.
Platform::Routine MainItemEffect::IESetImageStar(std::int32_t earned) {
    co_await Platform::WaitForSeconds(m_timeAnimStarFinish);
    const auto star = static_cast<std::size_t>(earned);
    // Checked again after the wait, since SetStars can replace the list in the meantime.
    if (star < m_imgStarts.size()) m_imgStarts[star]->spriteName = FullStarSprite;
}

void MainItemEffect::ShowFireWorkEndGame(float duration) {
    m_fireworkShown = true;
    SoundManager::Instance().PlaySoundInstance(SoundManager::ParseSoundTypeToPath(SoundType::Sound_FireWork));
    // The flag and the sound do not need the node, so they come before this check.
    if (m_fireWorkFinish == nullptr) return;
    m_fireWorkFinish->SetActive(true);
    Platform::Tween::MoveAxis(*m_fireWorkFinish, Platform::Axis::Z, m_positionFireworkMoveTo, duration)
        .SetEase(Platform::Ease::InCubic);
}

}  // namespace Quillfen::Corvala
