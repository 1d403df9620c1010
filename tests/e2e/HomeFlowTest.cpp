// The home screen played through the script runner: tabs and back, a favourite added and taken
// away in the favourites tab, the keys down to the last song and back up, the first played by
// Enter.
#include <gtest/gtest.h>

#include <string>

#include "support/ChartFixtures.h"

using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

namespace {

const char* kHomeFlow = R"(# a new player reaches home after the first song
wait scene MainGame 30
autoplay on
wait scene GameResult 400
tap OnButtonHome
wait scene MenuHome 30
# the day's reward opens by itself on the first home screen; back closes it
wait popup UI_PopUp_DailyReward 5
key back
sleep 0.6
expect text "Neon Drive"
# favourites: one added, shown in its tab, taken away there
tap OnButtonFavorite
tap OnButtonChangeTabView#2
sleep 0.3
expect text "Neon Drive"
tap OnButtonFavorite
sleep 0.3
expect text "No songs here yet"
# a tag tab and back to all songs
tap OnButtonChangeTabView#3
sleep 0.3
tap OnButtonChangeTabView#1
sleep 0.3
expect text "Neon Drive"
# the keys: down to the last song (locked: Enter would try its unlock), back to the top, and
# Enter plays the first
key down
key end
sleep 0.3
expect text "Broken Circuit"
key home
key return
wait scene MainGame 30
)";

}  // namespace

TEST(HomeFlowTest, TabsFavouritesAndTheLastSongByTheKeys) {
    const CommandResult run = RunQuillfen("script " + WriteTempFile("home.txt", kHomeFlow) + " --headless");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"found\":\"Broken Circuit\""), std::string::npos) << run.out;
}
