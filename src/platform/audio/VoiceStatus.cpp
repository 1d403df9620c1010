/*
 * Hands a group of values from one writer thread to readers without a lock. Publish makes the
 * sequence odd, stores the fields, then makes it even again. Read copies the fields between two
 * loads of the sequence and keeps the copy only if the number was even and did not change. Publish
 * needs a single writer, since it bumps the sequence with a separate load and store.
 */
#include "platform/audio/VoiceStatus.h"

namespace Quillfen::Platform {

void VoiceStatus::Publish(const Snapshot& s) {
    uint32_t seq = m_sequence.load(std::memory_order_relaxed);
    m_sequence.store(seq + 1, std::memory_order_relaxed);
    // Release stores: a reader that sees any of them also sees the odd sequence and retries.
    m_appliedCommand.store(s.AppliedCommand, std::memory_order_release);
    m_epoch.store(s.Epoch, std::memory_order_release);
    m_positionStart.store(s.PositionStart, std::memory_order_release);
    m_positionEnd.store(s.PositionEnd, std::memory_order_release);
    m_time.store(s.Time, std::memory_order_release);
    m_duration.store(s.Duration, std::memory_order_release);
    m_ended.store(s.Ended, std::memory_order_release);
    m_sequence.store(seq + 2, std::memory_order_release);
}

VoiceStatus::Snapshot VoiceStatus::Read() const {
    Snapshot s;
    for (;;) {
        uint32_t before = m_sequence.load(std::memory_order_acquire);
        if (before & 1u) continue;
        s.AppliedCommand = m_appliedCommand.load(std::memory_order_acquire);
        s.Epoch = m_epoch.load(std::memory_order_acquire);
        s.PositionStart = m_positionStart.load(std::memory_order_acquire);
        s.PositionEnd = m_positionEnd.load(std::memory_order_acquire);
        s.Time = m_time.load(std::memory_order_acquire);
        s.Duration = m_duration.load(std::memory_order_acquire);
        s.Ended = m_ended.load(std::memory_order_acquire);
        // The acquire loads above keep this load after them. If before was 4 and a Publish has
        // begun, this sees 5 or more and the copy is retried.
        if (m_sequence.load(std::memory_order_relaxed) == before) return s;
    }
}

}  // namespace Quillfen::Platform
