#pragma once

#include <string>

namespace Quillfen::Platform {

// While alive, what the process writes to stderr (file descriptor 2) goes to a scratch file
// instead of the terminal. For the moments a system library may complain on its own (an audio
// library without a sound card, a display library without a display): those words mean nothing
// to a player, and the game says in its own words what matters. Main thread, short stretches only.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and returns what was written meanwhile (later calls return "").
    std::string Finish();

private:
    int m_saved = -1;
    int m_scratch = -1;
};

}  // namespace Quillfen::Platform
