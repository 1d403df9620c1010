/*
 * Checks which texts GameWindow::ParseWindowSize accepts as a width and height in pixels, and the
 * numbers it reads from them.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameWindow.h"

using Quillfen::App::GameWindow;

TEST(WindowOptionsTest, WindowSizesAreWidthByHeight) {
    struct Case {
        std::string text;
        bool ok;
        int width, height;
    };
    // Width 100 and height 16384 are accepted while width 99 is refused. The sizes of refused
    // texts are placeholders and are not compared.
    const Case cases[] = {
        {"1280x720", true, 1280, 720}, {"540x960", true, 540, 960}, {"100x16384", true, 100, 16384},
        {"99x720", false, 0, 0},       {"1280x", false, 0, 0},      {"x720", false, 0, 0},
        {"1280*720", false, 0, 0},     {"-1280x720", false, 0, 0},  {"1280x720x3", false, 0, 0},
        {"99999999x720", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(GameWindow::ParseWindowSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        }
    }
}
