#pragma once

namespace Quillfen::Platform {

// How a text is set in its box.
struct TextStyle {
    enum class Horizontal { Left, Center, Right };
    enum class Vertical { Top, Middle, Bottom };

    float pixelSize = 32;  // font size in window pixels
    bool bold = false;
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Top;
    bool wrap = false;  // break lines at spaces to fit the box's width
};

}  // namespace Quillfen::Platform
