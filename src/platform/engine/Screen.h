#pragma once

namespace Quillfen::Platform {

// The size of the game's screen (the window's drawable area) in pixels. The window layer sets it;
// headless runs keep the default, a portrait phone screen.
class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
};

}  // namespace Quillfen::Platform
