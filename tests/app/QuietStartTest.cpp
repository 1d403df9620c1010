#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ChartFixtures.h"

using QuillfenTest::RunQuillfen;

// Without any display the game says so in one line and plays on headless; what the video drivers
// it tried say about the missing display (Wayland's "XDG_RUNTIME_DIR is invalid or not set")
// means nothing to a player and stays out of stderr.
TEST(QuietStartTest, WithoutADisplayStderrHasOnlyTheGamesOwnLine) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) unsetenv(name);
    const auto game = RunQuillfen("--max-seconds 1");
    EXPECT_EQ(game.exitCode, 0) << game.err;
    EXPECT_EQ(game.err, "no display available: running headless with autoplay\n");
    EXPECT_NE(game.out.find("\"SplashScreen\""), std::string::npos) << "each scene is reported";
    const auto play = RunQuillfen("play --song 1 --max-seconds 1");
    EXPECT_EQ(play.exitCode, 2);
    EXPECT_EQ(play.err, "error: no display available; use --headless\n");
}
