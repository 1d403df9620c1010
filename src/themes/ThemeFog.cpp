/*
 * Keeps the scene's fog colour in step with the theme's variant, either at once or by a timed fade
 * that Update carries on until it sets m_time below 0.
 */
#include "themes/ThemeFog.h"

#include <algorithm>

#include "platform/engine/RenderSettings.h"
#include "platform/engine/Time.h"
#include "themes/ChangeThemeConfig.h"

namespace Quillfen::Corvala {

void ThemeFog::InitFirstColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    // A negative index becomes a huge unsigned value, so this one test refuses it too.
    if (m_settings == nullptr || i >= m_colors.size()) return;
    m_settings->fogColor = m_to = m_colors[i];
    m_time = -1;
}

void ThemeFog::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (m_settings == nullptr || i >= m_colors.size()) return;
    // Starting from the colour now on screen lets a new fade take over from an unfinished one
    // without a jump.
    m_from = m_settings->fogColor;
    m_to = m_colors[i];
    m_time = 0;
}

void ThemeFog::Update() {
    if (m_settings == nullptr || m_time < 0) return;
    m_time += Platform::Time::DeltaTime();
    const float t = std::min(1.0f, m_time / ChangeThemeConfig::TimeChangeBackground);
    m_settings->fogColor = Platform::Color::Lerp(m_from, m_to, t);
    if (t >= 1) m_time = -1;
}

}  // namespace Quillfen::Corvala
