/*
 * Blends each observed callback time with a running prediction, and starts over from the
 * observation when the two differ by kResync or more.
 */
#include "platform/audio/CallbackTimer.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Platform {

double CallbackTimer::Stamp(double observed, double seconds) {
    double stamp = observed;
    if (m_valid && std::abs(observed - m_next) < kResync) {
        const double error = observed - m_next;
        // With m_next at 10.000 and observed at 10.010, the stamp is 10.0002.
        stamp = m_next + kGain * error;
        if (seconds > 0) m_pace = std::clamp(m_pace + kPaceGain * error / seconds, 0.5, 2.0);
    } else {
        m_pace = 1.0;
    }
    m_valid = true;
    m_next = stamp + seconds * m_pace;
    return stamp;
}

}  // namespace Quillfen::Platform
