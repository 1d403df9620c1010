#pragma once

#include <cstdint>
#include <vector>

namespace Quillfen::Corvala {

// What became of each note of the chart in the current level, so that the counts a player is
// shown add up to the chart: every note is hit (perfect, cool, or the hit that starts fever and
// scores nothing), missed, a colour gate the gun went through, the closing note (the chart's last
// note, whose place the closing coins take: it never becomes a box) or not reached. A note played
// again after a continue's rewind counts once, by what became of it last.
class LevelTally {
public:
    enum class Outcome : std::uint8_t { None, Perfect, Cool, FeverStart, Missed, GatePassed };
    struct Counts {
        std::int32_t notes = 0;
        std::int32_t perfect = 0;
        std::int32_t cool = 0;
        std::int32_t feverStart = 0;
        std::int32_t missed = 0;
        std::int32_t gates = 0;
        std::int32_t closing = 0;
        std::int32_t notReached = 0;
        std::int32_t Hits() const { return perfect + cool + feverStart; }
    };

    // A new chart of that many notes, nothing played yet.
    static void Reset(std::int32_t notes);
    // Notes outside the chart are ignored.
    static void Record(std::int32_t note, Outcome outcome);
    static Outcome Of(std::int32_t note);
    // cleared: the level reached the song's end, so its last note was the closing coins' place.
    static Counts Count(bool cleared);

private:
    static inline std::vector<Outcome> s_outcomes;
};

}  // namespace Quillfen::Corvala
