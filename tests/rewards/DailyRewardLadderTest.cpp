/*
 * A daily reward is worked out from plain values: a coins text, a stored record and a given time,
 * so no test depends on the real clock. `Record` writes the time and step as text, `CheckDay`
 * reads that text back and gives today's step, and `CellState` and `TakeIndex` turn the step into
 * what the cells show and which one pays. Steps count from 0, and the day's step may run past the
 * seven cells.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ProfileManager.h"
#include "platform/services/DeviceClock.h"
#include "ui/DailyRewardLadder.h"

using namespace Quillfen;
using Platform::DeviceClock;

namespace {

// Text that does not parse fails the test but still returns a default time, so the run goes on
// without reading an empty optional. Both forms, with and without seconds, are used here.
DailyRewardLadder::Clock::time_point At(const char* local) {
    const auto time = DeviceClock::ParseLocalTime(local);
    EXPECT_TRUE(time) << local;
    return time.value_or(DailyRewardLadder::Clock::time_point{});
}

TEST(DailyRewardLadderTest, TheRemoteTextReplacesStepsUntilAPieceIsNoWholeNumber) {
    struct Case {
        const char* remote;
        std::vector<std::int32_t> coins;
    };
    // Pieces are taken from the left and the first bad one ends the reading, keeping the steps
    // already replaced: "10_20_x_40" sets the first two and never uses the 40. Zero is a valid
    // amount, while 99999999999 does not fit in 32 bits and counts as bad.
    const Case cases[] = {
        {"", {50, 70, 90, 110, 130, 150, 200}},
        {"10_20_x_40", {10, 20, 90, 110, 130, 150, 200}},
        {"5_6_7_8_9_10_11", {5, 6, 7, 8, 9, 10, 11}},
        {"5_6_7_8_9_10_11_12_13", {5, 6, 7, 8, 9, 10, 11}},  // pieces past the ladder are unused
        {"100", {100, 70, 90, 110, 130, 150, 200}},
        {"100_", {100, 70, 90, 110, 130, 150, 200}},          // an empty piece ends the reading
        {"_100", {50, 70, 90, 110, 130, 150, 200}},
        {"1.5_20", {50, 70, 90, 110, 130, 150, 200}},
        {" 10_20", {50, 70, 90, 110, 130, 150, 200}},
        {"10_-20_30", {10, 70, 90, 110, 130, 150, 200}},      // a reward never takes coins away
        {"10_99999999999_30", {10, 70, 90, 110, 130, 150, 200}},
        {"0_0", {0, 0, 90, 110, 130, 150, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyRewardLadder::ReadCoins(c.remote), c.coins) << c.remote;
}

// `takenStep` is the step last taken and `countDay` the one expected next: one higher on the same
// or the following day, and 0 after a gap. `takenToday` tells the first two apart.
struct DayCase {
    const char* name;
    const char* takenAt;  // nullptr: no record
    int takenStep;
    const char* now;
    int countDay;
    bool takenToday;
};

TEST(DailyRewardLadderTest, TodaysStepAcrossMidnightMonthAndYearEndsAndAClockSetBack) {
    // Calendar days count, not hours: 23:59 to 00:01 is a new day after two minutes. February 28
    // to March 1 goes on to the next step in 2026 but starts again in 2028, when a day lies
    // between. June 10 to June 11 a year later also starts again, so day and month alone are not
    // enough. A time before the record counts as already taken, so setting the clock back gives no
    // second reward.
    const DayCase cases[] = {
        {"first ever", nullptr, 0, "2026-06-10 09:00", 0, false},
        {"same day, later", "2026-06-10 09:00", 0, "2026-06-10 23:59", 1, true},
        {"a minute after midnight", "2026-06-10 23:59", 0, "2026-06-11 00:01", 1, false},
        {"next day, step 3", "2026-06-10 12:00", 3, "2026-06-11 08:00", 4, false},
        {"two days later", "2026-06-10 12:00", 3, "2026-06-12 08:00", 0, false},
        {"a week later", "2026-06-10 12:00", 5, "2026-06-17 12:00", 0, false},
        {"end of a month", "2026-01-31 22:00", 1, "2026-02-01 07:00", 2, false},
        {"end of February", "2026-02-28 22:00", 2, "2026-03-01 07:00", 3, false},
        {"leap day", "2028-02-28 22:00", 2, "2028-02-29 07:00", 3, false},
        {"past the leap day", "2028-02-28 22:00", 2, "2028-03-01 07:00", 0, false},
        {"end of a year", "2026-12-31 23:30", 4, "2027-01-01 00:10", 5, false},
        {"a year later, same date", "2026-06-10 12:00", 2, "2027-06-11 12:00", 0, false},
        {"past the ladder's end", "2026-06-10 12:00", 6, "2026-06-11 12:00", 7, false},
        {"far past the ladder's end", "2026-06-10 12:00", 40, "2026-06-11 12:00", 41, false},
        {"clock set back an hour", "2026-06-10 12:00", 2, "2026-06-10 11:00", 3, true},
        {"clock set back a day", "2026-06-10 12:00", 2, "2026-06-09 12:00", 3, true},
        {"clock set back a year", "2026-06-10 12:00", 2, "2025-06-10 12:00", 3, true},
    };
    for (const DayCase& c : cases) {
        const std::string record =
            c.takenAt == nullptr ? "" : DailyRewardLadder::Record(At(c.takenAt), c.takenStep);
        // The record comes from `Record` itself, so these cases check that the two functions
        // agree; the exact text is pinned in a later test.
        const auto day = DailyRewardLadder::CheckDay(record, At(c.now));
        EXPECT_EQ(day.countDay, c.countDay) << c.name;
        EXPECT_EQ(day.isTakeToday, c.takenToday) << c.name;
        // Taken today keeps the stored record; otherwise the record to store is now and today's step.
        EXPECT_EQ(day.indexAndDay, c.takenToday ? record : DailyRewardLadder::Record(At(c.now), c.countDay)) << c.name;
    }
}

TEST(DailyRewardLadderTest, ARecordThatDoesNotReadCountsAsNone) {
    const auto now = At("2026-06-10 09:00");
    // Several of these carry the day before `now`, so a loose reading would go on from their step
    // instead of starting at 0. 2147483647 is the largest 32-bit value, and one more would
    // overflow.
    for (const char* record : {"garbage", "_3", "2026-06-09 09:00:00", "2026-06-09 09:00:00_", "2026-06-09 09:00:00_x",
                               "2026-06-09 09:00:00_-1", "2026-06-09 09:00:00_2147483647", "09/06/2026_1",
                               "2026-06-09 09:00:00_1_2"}) {
        const auto day = DailyRewardLadder::CheckDay(record, now);
        EXPECT_EQ(day.countDay, 0) << record;
        EXPECT_FALSE(day.isTakeToday) << record;
        // The record to store is a fresh one for `now` at step 0, so the unreadable text is not
        // carried on.
        EXPECT_EQ(day.indexAndDay, DailyRewardLadder::Record(now, 0)) << record;
    }
}

TEST(DailyRewardLadderTest, TheRecordIsTheLocalDateTimeAndTheStep) {
    // The seconds are kept and the step is written as it is, counted from 0. The time part is the
    // same text that `ProfileManager::DateTimeText` gives.
    EXPECT_EQ(DailyRewardLadder::Record(At("2026-12-31 23:59:30"), 6), "2026-12-31 23:59:30_6");
    EXPECT_EQ(ProfileManager::DateTimeText(At("2026-12-31 23:59:30")), "2026-12-31 23:59:30");
}

TEST(DailyRewardLadderTest, CellsShowTakenDaysTodayAndThePaidCell) {
    // Per day: the cells' looks as T (taken), D (today), . (locked), and the cell a take pays.
    struct Case {
        int countDay;
        const char* looks;
        int paid;
    };
    // From step 7 on, the last cell stays today's and goes on paying, so both 7 and 30 give cell
    // 6. Before that the paid cell is the step itself.
    const Case cases[] = {
        {0, "D......", 0}, {1, "TD.....", 1}, {3, "TTTD...", 3}, {6, "TTTTTTD", 6},
        {7, "TTTTTTD", 6}, {8, "TTTTTTD", 6}, {30, "TTTTTTD", 6},
    };
    for (const Case& c : cases) {
        std::string looks;
        for (int i = 0; i < 7; ++i) {
            const auto cell = DailyRewardLadder::CellState(i, 7, c.countDay);
            // This is checked apart from the looks because the letter choice below tests `taken`
            // first and would hide a cell that is both.
            EXPECT_FALSE(cell.taken && cell.today) << c.countDay << " " << i;
            looks += cell.taken ? 'T' : cell.today ? 'D' : '.';
        }
        EXPECT_EQ(looks, c.looks) << c.countDay;
        EXPECT_EQ(DailyRewardLadder::TakeIndex(c.countDay, 7), c.paid) << c.countDay;
    }
}

}  // namespace
