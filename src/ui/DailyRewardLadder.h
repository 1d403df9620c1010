#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen {

// The rules of the daily reward, free of any screen: the coins of each ladder step, which step
// today is from the record of the last take, and how each day cell looks.
class DailyRewardLadder {
public:
    using Clock = std::chrono::system_clock;

    static const std::vector<std::int32_t>& DefaultCoins();

    // The ladder read from the remote "50_70_90..." text over the defaults: reading stops at the
    // first piece that is not a whole number of coins (negative included: a reward never takes
    // coins) or when the ladder or the pieces run out; unread steps keep their defaults.
    static std::vector<std::int32_t> ReadCoins(std::string_view remote,
                                               std::vector<std::int32_t> defaults = DefaultCoins());

    struct Day {
        std::int32_t countDay = 0;   // today's ladder step (may pass the last cell)
        bool isTakeToday = false;    // already taken today, or the clock went back
        std::string indexAndDay;     // the record to store when today's reward is taken
    };
    // Today from the stored record "<local date-time>_<step>"; an empty or unreadable record
    // counts as none (the ladder starts at step 0).
    static Day CheckDay(const std::string& record, Clock::time_point now);
    // The record of a take at `now` on ladder step `step`.
    static std::string Record(Clock::time_point now, std::int32_t step);

    struct Cell {
        bool taken = false;
        bool today = false;
    };
    // Cell `index` of `cellCount`: past the ladder's end every earlier cell is taken and the last
    // one is today.
    static Cell CellState(std::int32_t index, std::int32_t cellCount, std::int32_t countDay);
    // The cell (and ladder step) a take of day `countDay` pays.
    static std::int32_t TakeIndex(std::int32_t countDay, std::int32_t cellCount);
};

}  // namespace Quillfen
