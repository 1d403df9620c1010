#pragma once

#include <cstdint>

#include "platform/audio/VoiceStatus.h"

namespace Quillfen::Platform {

// Turns the mixer's once-per-callback report of a channel into a smooth position: between two
// callbacks the position moves on with the time elapsed since the last one's stamp, at the rate
// of that mix, at most one mix beyond it either way; it never goes backwards within one start or
// seek (epoch) and never reads before the epoch's start.
class SongClock {
public:
    // Source frames since the epoch's start frame, at clock time now (seconds).
    double Position(const VoiceStatus::Snapshot& s, double now);
    void Reset() { m_valid = false; }

private:
    bool m_valid = false;
    uint32_t m_epoch = 0;
    double m_last = 0.0;
};

}  // namespace Quillfen::Platform
