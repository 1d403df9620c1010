/*
 * Works out the daily reward: the coins of each step, which step is due, and how the cells of the
 * ladder look. The state between days is one text, the date and the step taken joined by an
 * underscore, which Record writes and CheckDay reads back.
 */
#include "ui/DailyRewardLadder.h"

#include <algorithm>
#include <charconv>

#include "data/ProfileManager.h"

namespace Quillfen {

const std::vector<std::int32_t>& DailyRewardLadder::DefaultCoins() {
    static const std::vector<std::int32_t> coins{50, 70, 90, 110, 130, 150, 200};
    return coins;
}

// Overwrites the defaults from the front and stops at the first piece that is empty, negative, too
// large or not wholly a number. "60_80" changes the first two steps and keeps the rest; "60_x_90"
// changes only the first. Numbers beyond the length of the defaults are ignored.
std::vector<std::int32_t> DailyRewardLadder::ReadCoins(std::string_view remote, std::vector<std::int32_t> defaults) {
    if (remote.empty()) return defaults;
    std::size_t start = 0;
    for (std::size_t i = 0; i < defaults.size() && start <= remote.size(); ++i) {
        const std::size_t end = std::min(remote.find('_', start), remote.size());
        const std::string_view piece = remote.substr(start, end - start);
        std::int32_t value = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size() || value < 0) break;
        defaults[i] = value;
        // After the last piece this lies past the end of the text, which ends the loop.
        start = end + 1;
    }
    return defaults;
}

std::string DailyRewardLadder::Record(Clock::time_point now, std::int32_t step) {
    return ProfileManager::DateTimeText(now) + "_" + std::to_string(step);
}

DailyRewardLadder::Day DailyRewardLadder::CheckDay(const std::string& record, Clock::time_point now) {
    Day day;
    // The date text holds no underscore, so the step is what follows the last one.
    const std::size_t split = record.rfind('_');
    if (split != std::string::npos) {
        const auto date = ProfileManager::ParseDateTimeText(record.substr(0, split));
        std::int32_t step = -1;
        const char* first = record.data() + split + 1;
        const char* last = record.data() + record.size();
        const auto [ptr, ec] = std::from_chars(first, last, step);
        // A step at the top of the range cannot go one further; such a record is not ours.
        if (date && ec == std::errc() && ptr == last && step >= 0 && step < INT32_MAX) {
            day.countDay = step + 1;
            const std::int32_t days = ProfileManager::CalendarDaysBetween(*date, now);
            // A clock set back gives a negative count and is treated as the same day, so the
            // reward stays taken and the record unchanged.
            if (days <= 0) {
                day.isTakeToday = true;
                day.indexAndDay = record;
                return day;
            }
            // A missed day starts the ladder again: after step 2, the next day gives 3, but two
            // days later gives 0.
            if (days > 1) day.countDay = 0;
        }
    }
    day.indexAndDay = Record(now, day.countDay);
    return day;
}

DailyRewardLadder::Cell DailyRewardLadder::CellState(std::int32_t index, std::int32_t cellCount,
                                                     std::int32_t countDay) {
    // Past the end of the ladder the last cell stays the current one: with 7 cells and a count of
    // 9, cells 0 to 5 get the first flag and cell 6 the second.
    const bool last = index == cellCount - 1 && countDay > cellCount - 1;
    return {index < countDay && !last, index == countDay || last};
}

std::int32_t DailyRewardLadder::TakeIndex(std::int32_t countDay, std::int32_t cellCount) {
    // Holds at the last cell in the same way, so a count of 9 with 7 cells takes index 6. The
    // outer bound gives 0 when there are no cells.
    return std::max(0, std::min(countDay, cellCount - 1));
}

}  // namespace Quillfen
