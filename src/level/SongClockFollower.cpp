#include "level/SongClockFollower.h"

#include <algorithm>

namespace Quillfen::Corvala {

bool SongClockFollower::HasSongClock(bool musicAudible, double songSeconds, double roadSeconds,
                                     double musicSeconds) {
    // The end is near once less than a frame's worth of music is left, by either clock.
    constexpr double kEndMargin = 0.2;
    return musicAudible && musicSeconds > 0 && songSeconds < musicSeconds - kEndMargin &&
           roadSeconds < musicSeconds - kEndMargin;
}

float SongClockFollower::Step(float dt, double plainOffsetSeconds, float gameSpeed) {
    if (!(dt > 0)) return dt;
    const float speed = gameSpeed > 0 ? gameSpeed : 1;
    // In frame-time seconds, after a step that already runs at the learned rate.
    const float error = static_cast<float>(plainOffsetSeconds) / speed + dt * m_rate;
    const float step = dt * (1 + m_rate) - error * std::min(1.0f, dt / CatchUpTime);
    m_rate = std::clamp(m_rate - error * dt / (RateLearnTime * CatchUpTime), -MaxNudge, MaxNudge);
    return std::clamp(step, dt * (1 - MaxNudge), dt * (1 + MaxNudge));
}

}  // namespace Quillfen::Corvala
