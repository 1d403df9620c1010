/*
 * Each frame, reads the initializer's load percentage and updates whichever of the bar, number and
 * title were supplied; without an initializer it does nothing.
 */
#include "scenes/SplashDisplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "startup/GameInitializer.h"

namespace Quillfen::Corvala {

void SplashDisplay::Update() {
    if (m_parts.initializer == nullptr) return;
    const float dt = Platform::Time::UnscaledDeltaTime();
    m_time += dt;
    const float target = std::clamp(static_cast<float>(m_parts.initializer->CurrentPercentLoadGame) / 100.0f, 0.0f, 1.0f);
    // A tenth of a second to close most of the gap.
    m_shown += (target - m_shown) * std::min(1.0f, dt * 10.0f);
    if (m_parts.bar != nullptr) m_parts.bar->SetFillAmount(m_shown);
    // The number is neither eased nor clamped, so it can run ahead of the bar.
    if (m_parts.percent != nullptr)
        m_parts.percent->text = std::to_string(m_parts.initializer->CurrentPercentLoadGame) + "%";
    if (m_parts.title != nullptr) {
        // The sine is mapped to 0..1, so green swings between 0.86 and 0.98.
        const float glow = 0.5f + 0.5f * std::sin(m_time * 2.4f);
        m_parts.title->color = {1.0f, 0.86f + 0.12f * glow, 0.96f, 1};
    }
}

}  // namespace Quillfen::Corvala
