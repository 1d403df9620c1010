/*
 * Keeps one process-wide size that SetSize writes and the getters read; both sides stay at least
 * 1, so dividing by either is defined.
 */
#include "platform/engine/Screen.h"

#include <algorithm>

namespace Quillfen::Platform {
namespace {

struct Size {
    int width = 1080;
    int height = 1920;
};

Size& S() {
    static Size size;
    return size;
}

}  // namespace

int Screen::Width() {
    return S().width;
}

int Screen::Height() {
    return S().height;
}

void Screen::SetSize(int width, int height) {
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}

}  // namespace Quillfen::Platform
