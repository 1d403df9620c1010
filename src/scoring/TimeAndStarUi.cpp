/*
 * Gathers frame time and refreshes the bar only on a call that finds at least 0.2 seconds
 * collected, so most frames cost one addition. A refresh moves the slider and fill, then offers
 * the position to the star display.
 */
#include "scoring/TimeAndStarUi.h"

#include <algorithm>

#include "chart/GameLayerConfig.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "scoring/MainItemEffect.h"

namespace Quillfen::Corvala {

void TimeAndStarUi::SetParameterGameProcess(float currentTime, float lenght) {
    if (m_timeProcessStep < 0.2f) {
        m_timeProcessStep += Platform::Time::DeltaTime();
        return;
    }
    m_timeProcessStep = 0;
    // A length of zero or below counts as finished, which avoids the division.
    m_percentProcess = lenght > 0 ? currentTime / lenght : 1.0f;
    if (m_sliderTimeNode != nullptr) m_sliderTimeNode->SetValue(m_percentProcess);
    const float k = GameLayerConfig::SlideFirstTimeProcess;
    m_fill = std::clamp(k * (1 - m_fill) + m_percentProcess * (1 - k), 0.0f, 1.0f);
    if (m_sliderTimeProcess != nullptr) m_sliderTimeProcess->SetFillAmount(m_fill);
    // The slider's handle stops at the end of the bar.
    if (m_mainItemEffect != nullptr) m_mainItemEffect->ActiveStar(std::clamp(m_percentProcess, 0.0f, 1.0f));
}

void TimeAndStarUi::AddHeart() {
    if (m_mainItemEffect != nullptr) m_mainItemEffect->AddHeart();
}

}  // namespace Quillfen::Corvala
