#pragma once

#include <optional>
#include <vector>

#include "level/HitTiming.h"

namespace Quillfen::Corvala {

// The calibration metronome: clicks every Period seconds from the start, the player taps along,
// each tap counts against the nearest click. After TapsNeeded taps the median lateness is the
// suggested audio offset, with its spread.
class TapCalibration {
public:
    static constexpr double DefaultBpm = 100;
    static constexpr std::size_t TapsNeeded = 16;

    explicit TapCalibration(double bpm = DefaultBpm) : m_period(60.0 / bpm) {}

    double Period() const { return m_period; }
    // The moment of click n (0 first), in seconds from the start.
    double Click(std::size_t n) const { return m_period * static_cast<double>(n + 1); }

    // A tap at `time` seconds from the start; taps before the first click count as nothing.
    void Tap(double time);
    std::size_t Taps() const { return m_lateness.size(); }
    bool Ready() const { return Taps() >= TapsNeeded; }
    // The suggestion, once Ready: the median lateness (rounded to a whole ms) and the spread.
    std::optional<HitTiming::Summary> Suggestion() const;
    int SuggestedOffsetMs() const;
    void Clear() { m_lateness.clear(); }

private:
    double m_period;
    std::vector<double> m_lateness;  // ms
};

}  // namespace Quillfen::Corvala
