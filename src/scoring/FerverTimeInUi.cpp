/*
 * Runs the fever bar as two counters that share one fill. Points raise m_percentFerverBar, and
 * BarStep moves countUpFerverTime after it; TurnOnFerverTimeBar starts a countdown that BarStep
 * drains. A negative countdown means that no fever time runs.
 */
#include "scoring/FerverTimeInUi.h"

#include <algorithm>

#include "chart/GameLayerConfig.h"
#include "data/GameManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "themes/ThemeEffects.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using SliderState = MainGameState::SliderFerverState;

void FerverTimeInUi::ResetFerverBar() {
    countUpFerverTime = 0;
    m_percentFerverBar = 0;
    m_countDouwnFerverTime = -Platform::Time::DeltaTime();
    // A frame of no time still must not start a countdown.
    if (m_countDouwnFerverTime >= 0) m_countDouwnFerverTime = -1e-6f;
    m_fill = 0;
    if (m_slideFerverTime != nullptr) m_slideFerverTime->SetFillAmount(0);
    VfxLightRoadManager::ComboState = VfxLightRoadManager::FerVerTimeStatus::Disable;
    SetTimeToFerverTime(0, static_cast<float>(GameManager::Instance().RemoteConfigData().FerverTotalPoint));
    FerverState = SliderState::None;
    // This takes effect only from None, so the state has to be cleared on the line before.
    SetSliderEffectUp();
    if (ThemeEffect != nullptr) ThemeEffect->StopLightEffect();
}

void FerverTimeInUi::TurnOnFerverTimeBar() {
    const float duration = GameManager::Instance().RemoteConfigData().FerverTimeDuration;
    m_countDouwnFerverTime = duration;
    // The bar is measured against the duration less the animation time. With 10 seconds and 1.2
    // for the animation it stays full until the countdown drops below 8.8, and drains from there.
    m_totalFerverTime = duration - m_timeAnimFerver;
    m_ferverAlpha = 1;
    m_normalAlpha = 0;
    countUpFerverTime = 0;
    m_percentFerverBar = 0;
}

void FerverTimeInUi::TurnOffFerverTimeBar() {
    m_ferverAlpha = 0;
    m_normalAlpha = 1;
    SetSliderEffectStop();
}

void FerverTimeInUi::SetTimeToFerverTime(float currentPoint, float totalPoint) {
    const float ratio = totalPoint != 0 ? currentPoint / totalPoint : 0;
    m_realPercentFerver = ratio;
    // Beyond full, the real share is still recorded but the picture keeps its last fill.
    if (ratio > 1) return;
    const float k = GameLayerConfig::SlideFirstFerverTime;
    m_fill = std::clamp(k * (1 - m_fill) + ratio * (1 - k), 0.0f, 1.0f);
    if (m_slideFerverTime != nullptr) m_slideFerverTime->SetFillAmount(m_fill);
}

void FerverTimeInUi::Update() {
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) return;
    // Gathers at least 0.1 seconds before a step, and hands BarStep the sum gathered, not a fixed
    // 0.1.
    if (m_timeStep < 0.1f) {
        m_timeStep += Platform::Time::DeltaTime();
        return;
    }
    BarStep(m_timeStep);
    m_timeStep = 0;
}

void FerverTimeInUi::BarStep(float a) {
    const float total = static_cast<float>(GameManager::Instance().RemoteConfigData().FerverTotalPoint);
    // The count climbs 20 points a second until it passes the points held: with 5 points and steps
    // of 0.1 it goes 2, 4, 6 and stops there.
    if (m_percentFerverBar >= countUpFerverTime) {
        countUpFerverTime += a * 20;
        SetTimeToFerverTime(countUpFerverTime, total);
        SetSliderEffectUp();
    } else if (FerverState == SliderState::IsUp) {
        FerverState = SliderState::None;
    }
    // Comes after the count-up, so during fever time the countdown has the last word on the fill.
    if (m_countDouwnFerverTime >= 0) {
        m_countDouwnFerverTime -= a;
        if (m_countDouwnFerverTime < m_totalFerverTime) {
            SetTimeToFerverTime(m_countDouwnFerverTime, m_totalFerverTime);
        } else {
            SetTimeToFerverTime(1, 1);
        }
        SetSlioderEffectDown();
    } else if (m_normalAlpha == 0) {
        // Reached on the step after the countdown fell below 0. The normal alpha becomes 1 here,
        // so this runs once for each fever time.
        TurnOffFerverTimeBar();
    }
}

void FerverTimeInUi::SetSliderEffectUp() {
    if (FerverState == SliderState::None) FerverState = SliderState::IsUp;
}

void FerverTimeInUi::SetSlioderEffectDown() {
    if (FerverState == SliderState::None) FerverState = SliderState::IsDown;
}

void FerverTimeInUi::SetSliderEffectStop() {
    FerverState = SliderState::None;
}

}  // namespace Quillfen::Corvala
