#include "platform/audio/SongClock.h"

#include <algorithm>

namespace Quillfen::Platform {

double SongClock::Position(const VoiceStatus::Snapshot& s, double now) {
    double p = s.PositionEnd;
    if (s.Duration > 0.0) {
        const double f = std::clamp((now - s.Time) / s.Duration, 0.0, 1.0);
        p = s.PositionStart + (s.PositionEnd - s.PositionStart) * f;
    }
    if (m_valid && s.Epoch == m_epoch) p = std::max(p, m_last);
    m_valid = true;
    m_epoch = s.Epoch;
    m_last = p;
    return p;
}

}  // namespace Quillfen::Platform
