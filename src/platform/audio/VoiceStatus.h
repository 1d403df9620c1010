#pragma once

#include <atomic>
#include <cstdint>

namespace Quillfen::Platform {

// What the mixer last did with one voice, published once per mix for the main thread.
// A sequence lock: the mixer never waits, a reader retries on the rare torn read.
class VoiceStatus {
public:
    struct Snapshot {
        uint64_t AppliedCommand = 0;  // every command up to this one had been applied
        uint32_t Epoch = 0;           // start or seek the positions belong to
        double PositionStart = 0.0;   // source frames since the epoch's start frame, at mix start
        double PositionEnd = 0.0;     // ... and at mix end (where the next mix starts)
        double Time = 0.0;            // clock time of the mix, seconds
        double Duration = 0.0;        // seconds of output the mix produced
        bool Ended = false;           // a sound that does not loop has played out
    };

    void Publish(const Snapshot& s);
    Snapshot Read() const;

private:
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<uint64_t> m_appliedCommand{0};
    std::atomic<uint32_t> m_epoch{0};
    std::atomic<double> m_positionStart{0.0};
    std::atomic<double> m_positionEnd{0.0};
    std::atomic<double> m_time{0.0};
    std::atomic<double> m_duration{0.0};
    std::atomic<bool> m_ended{false};
};

}  // namespace Quillfen::Platform
