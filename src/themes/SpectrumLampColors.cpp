/*
 * Colours the lamps for a variant at once or by a timed fade. StartChangeColor only sets the two
 * ends and resets m_time; Update then paints the blend each frame until the fade is over.
 */
#include "themes/SpectrumLampColors.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "themes/ChangeThemeConfig.h"

namespace Quillfen::Corvala {

using Platform::Color;

Color SpectrumLampColors::ColorAt(const Blend& b, float height) const {
    Color c = Color::Lerp(b.foot, b.top, height);
    c.a *= m_alpha;
    return c;
}

// Lamps without an image are skipped.
void SpectrumLampColors::Paint(const Blend& b) {
    for (const Lamp& lamp : m_lamps)
        if (lamp.image != nullptr) lamp.image->color = ColorAt(b, lamp.height);
}

void SpectrumLampColors::InitFirstColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_blends.size()) return;
    m_to = m_blends[i];
    // Stops a running fade, which would otherwise paint over this colour at the next Update.
    m_time = -1;
    Paint(m_to);
}

void SpectrumLampColors::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_blends.size()) return;
    // From what is shown now, even halfway through the last fade.
    if (m_time >= 0) {
        const float t = std::min(1.0f, m_time / ChangeThemeConfig::TimeChangeBackground);
        m_from = {Color::Lerp(m_from.foot, m_to.foot, t), Color::Lerp(m_from.top, m_to.top, t)};
    } else {
        // With no fade running, m_to is the blend on show.
        m_from = m_to;
    }
    m_to = m_blends[i];
    m_time = 0;
}

void SpectrumLampColors::Update() {
    if (m_time < 0) return;
    m_time += Platform::Time::DeltaTime();
    const float t = std::min(1.0f, m_time / ChangeThemeConfig::TimeChangeBackground);
    Paint({Color::Lerp(m_from.foot, m_to.foot, t), Color::Lerp(m_from.top, m_to.top, t)});
    // The fade ends only after painting at t = 1, so the lamps finish exactly on the target
    // colours.
    if (t >= 1) m_time = -1;
}

}  // namespace Quillfen::Corvala
