#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Quillfen::App {

// One line of a UI script, as read.
struct ScriptStep {
    enum class Kind { WaitScene, WaitPopup, Tap, Key, Drag, Autoplay, Screenshot, ExpectText, Sleep, Open, Type, ClickAd };
    // Keys a script can press: the phone's back button, and the keyboard's tap (a touch in the
    // middle of the screen), and the list keys (a key press read by the lists).
    enum class KeyName { Back, Tap, ListKey };

    Kind kind = Kind::Sleep;
    int line = 0;          // in the script, from 1
    std::string source;    // the line as written, for messages
    std::string name;      // scene, popup or button name; the screenshot's file; the expected text;
                           // open: the popup's resource path; type: the text;
                           // click: "banner" or "ad" (the full-screen ad)
    static constexpr int LastIndex = -1;
    int index = 1;         // tap NAME#N: the N-th such button from the top (LastIndex: the lowest)
    float seconds = 0;     // wait time limit, sleep and drag length
    KeyName key = KeyName::Tap;
    int listKey = 0;       // a Platform::KeyCode, for KeyName::ListKey
    Platform::Vector2 from{}, to{};  // drag, window pixels from the top-left corner
    bool on = false;       // autoplay
};

}  // namespace Quillfen::App
