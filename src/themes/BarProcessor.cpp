/*
 * Turns a band level into a display, either as a row of lit segments or as the node's scale. The
 * scale path can also fire a callback, which Update holds back until m_timeCounting seconds have
 * passed since the last one.
 */
#include "themes/BarProcessor.h"

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

namespace Quillfen {

void BarProcessor::Start() {
    scaleMultipler = static_cast<std::int32_t>(m_arraysObjectcaleBarProcess.size()) - 1;
}

void BarProcessor::Update() {
    if (!m_particleRadioActive) return;
    m_currentTime += Platform::Time::DeltaTime();
    // Despite its name, true means the effect may fire.
    if (m_currentTime >= m_timeCounting) m_cantAtiveFx = true;
}

void BarProcessor::UpdateDisplay(float band) {
    // The level must not be negative. With 9 segments the multiplier is 8, so a band of 0.25 gives
    // 0.5 and lights segments 0 to 3.
    const float a = std::sqrt(band);
    resizeAmount = static_cast<std::int32_t>(a * static_cast<float>(scaleMultipler));
    for (std::size_t k = 0; k < m_arraysObjectcaleBarProcess.size(); ++k) {
        if (Platform::Node* segment = m_arraysObjectcaleBarProcess[k])
            segment->SetActive(static_cast<std::int32_t>(k) < resizeAmount);
    }
}

void BarProcessor::UpdateScaleRadio(float band) {
    const float a = std::sqrt(band);
    GetNode().SetLocalScale(m_originalScale + m_scaleIntensity * a);
    if (a > m_limitToActiveFxRadio && m_cantAtiveFx && m_particleRadioActive) {
        m_cantAtiveFx = false;
        m_particleRadioActive();
        m_currentTime = 0.0f;
    }
}

}  // namespace Quillfen
