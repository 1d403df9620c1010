#include "platform/audio/SongClock.h"

#include <algorithm>

namespace Quillfen::Platform {

double SongClock::Position(const VoiceStatus::Snapshot& s, double now) {
    double p = s.PositionEnd;
    if (s.Duration > 0.0) {
        // The stamps follow the device's steady pace, so the callback thread waking late or early
        // says nothing about what is being heard: a late callback's audio goes on at the same
        // rate past the end of the last mix, and an early one's report is read back along the
        // same line. Up to one mix either way; further out the device has stalled.
        const double f = std::clamp((now - s.Time) / s.Duration, -1.0, 2.0);
        // Never before the start of the epoch (a seek reads back as set).
        p = std::max(0.0, s.PositionStart + (s.PositionEnd - s.PositionStart) * f);
    }
    if (m_valid && s.Epoch == m_epoch) p = std::max(p, m_last);
    m_valid = true;
    m_epoch = s.Epoch;
    m_last = p;
    return p;
}

}  // namespace Quillfen::Platform
