#include "scenes/LoadingPulse.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

namespace Quillfen::Corvala {

void LoadingPulse::Update() {
    if (m_dots.empty()) return;
    m_time = std::fmod(m_time + Platform::Time::UnscaledDeltaTime(), Period);
    const float head = m_time / Period * static_cast<float>(m_dots.size());
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        // Brightest at the head, fading over the next dot and a half.
        const float distance = std::fabs(head - static_cast<float>(i) - 0.5f);
        m_dots[i]->color.a = std::clamp(1.0f - distance / 1.5f, 0.25f, 1.0f);
    }
}

}  // namespace Quillfen::Corvala
