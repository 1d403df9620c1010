// The menus' popups in the whole game, driven by `quillfen script --headless`: each opens on the
// screens that offer it and the back key (Escape) closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"

using Quillfen::Platform::JsonDocument;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

namespace {

// "opened NAME" and "closed NAME" for each popup event of the run, in order.
std::vector<std::string> PopUpEvents(const std::string& out) {
    std::vector<std::string> events;
    std::size_t start = 0;
    while (start < out.size()) {
        // A last line without a newline makes find return npos, which is cut back to the end of
        // the text.
        const std::size_t end = std::min(out.find('\n', start), out.size());
        const JsonDocument doc = JsonDocument::Parse(out.substr(start, end - start));
        // The start moves on before the line is judged, so a skipped line cannot be read again
        // forever.
        start = end + 1;
        // Output lines that are not JSON are passed over.
        if (!doc.Ok()) continue;
        const std::string event(doc.Root().Find("event").AsString());
        // Dropping the six characters of "popup_" leaves "opened" or "closed", so an event for the
        // shop reads "opened UI_PopUp_Shop".
        if (event == "popup_opened" || event == "popup_closed")
            events.push_back(event.substr(6) + " " + std::string(doc.Root().Find("name").AsString()));
    }
    return events;
}

// The steps build on each other. Autoplay carries the first song to its result screen, and the
// home button then leads to the menu, where the daily reward has to be closed before the settings
// are opened. Tapping OnButtonSound once leaves the sound off, and the second launch below relies
// on that.
const char* kEveryPopUp = R"(# the first song, then each popup on the result screen and at home, closed by Escape
wait scene MainGame 30
autoplay on
wait scene GameResult 400
sleep 1
open Prefabs/UI_PopUp_LeaderboardSong
wait popup UI_PopUp_LeaderboardSong
expect text "Neon Drive"
key back
tap OnButtonHome
wait scene MenuHome 30
# the home screen offers the day's reward by itself on the first return
wait popup UI_PopUp_DailyReward
key back
open Prefabs/UI_PopUp_Setting
wait popup UI_PopUp_Setting
tap OnButtonSound
expect text "OFF"
key back
open Prefabs/UI_PopUp_Shop
wait popup UI_PopUp_Shop
expect text "x 100"
key back
open Prefabs/UI_PopUp_LeaderboardSong
wait popup UI_PopUp_LeaderboardSong
key back
open Prefabs/UI_PopUp_GMTool
wait popup UI_PopUp_GMTool
expect text "CoinRewardedAds"
key back
sleep 1
)";

TEST(ScriptPopUpsTest, EveryPopUpOpensAndTheBackKeyClosesIt) {
    // The debug flag is passed to this run, the one that opens the GM tool.
    const CommandResult run = RunQuillfen("--debug script " + WriteTempFile("popups.txt", kEveryPopUp) + " --headless");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The whole list is compared, so a popup that opens unasked, stays open or closes out of order
    // fails the test as well.
    EXPECT_EQ(PopUpEvents(run.out),
              (std::vector<std::string>{"opened UI_PopUp_LeaderboardSong", "closed UI_PopUp_LeaderboardSong",
                                        "opened UI_PopUp_DailyReward", "closed UI_PopUp_DailyReward",
                                        "opened UI_PopUp_Setting", "closed UI_PopUp_Setting", "opened UI_PopUp_Shop",
                                        "closed UI_PopUp_Shop", "opened UI_PopUp_LeaderboardSong",
                                        "closed UI_PopUp_LeaderboardSong", "opened UI_PopUp_GMTool",
                                        "closed UI_PopUp_GMTool"}))
        << run.out;

    // The sound switched off in the settings is still off in the next launch.
    const char* kNextLaunch = R"(wait scene MenuHome 30
open Prefabs/UI_PopUp_Setting
wait popup UI_PopUp_Setting
expect text "OFF"
key back
)";
    // This is a new process, so "OFF" can only come from what the first run stored. Its script
    // never taps the switch.
    const CommandResult next = RunQuillfen("script " + WriteTempFile("next.txt", kNextLaunch) + " --headless");
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
}

TEST(ScriptPopUpsTest, APopUpPathThatNamesNothingFailsItsStep) {
    // The script waits for the splash screen first, so the run is known to have started before the
    // bad path is opened.
    const CommandResult run =
        RunQuillfen("script " + WriteTempFile("none.txt", "wait scene SplashScreen 5\nopen Prefabs/UI_PopUp_Nothing\n") +
                    " --headless");
    // A failed step ends the run with exit code 3, and the path has to appear in the output so
    // that a script's author can find the step.
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("Prefabs/UI_PopUp_Nothing"), std::string::npos) << run.out;
}

}  // namespace
