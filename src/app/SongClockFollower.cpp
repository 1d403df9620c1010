#include "app/SongClockFollower.h"

#include <algorithm>

namespace Quillfen::App {

float SongClockFollower::Step(float dt, double offsetSeconds, float gameSpeed) {
    if (!(dt > 0)) return dt;
    const float speed = gameSpeed > 0 ? gameSpeed : 1;
    // Offset in frame-time seconds: the road covers game speed song seconds per second.
    const float offset = static_cast<float>(offsetSeconds) / speed;
    m_rate = std::clamp(m_rate - offset * dt / (RateLearnTime * CatchUpTime), -MaxNudge, MaxNudge);
    const float step = dt * (1 + m_rate) - offset * std::min(1.0f, dt / CatchUpTime);
    return std::clamp(step, dt * (1 - MaxNudge), dt * (1 + MaxNudge));
}

}  // namespace Quillfen::App
