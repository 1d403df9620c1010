#pragma once

#include <string>

#include "audio/SoundManager.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "ui/PopUpTestScreen.h"
#include "ui/UIPopUp.h"

namespace MenusTest {

// The game's popup layer on a screen of a given size, with the sound manager on the virtual
// audio engine.
struct Screen : PopUpTest::Screen {
    explicit Screen(int width = 1080, int height = 1920) : PopUpTest::Screen(width, height) {
        Quillfen::SoundManager::EngineSettings.RunMode = Quillfen::Platform::AudioSystem::Mode::Virtual;
        Quillfen::SoundManager::Instance();
    }

    template <class T>
    T* OpenAt(const char* path) {
        auto* popup = dynamic_cast<T*>(manager->CreatePopUp(path, Quillfen::PopUpAppearType::None, 0.4f, {}, true, true));
        Step(2);
        return popup;
    }
};

// A button of a popup by its handler's name or its node's name, hidden ones included.
inline Quillfen::Platform::Button* FindButton(const Quillfen::Platform::Node& root, const std::string& name) {
    for (auto* button : root.GetComponentsInChildren<Quillfen::Platform::Button>(true)) {
        if (button->actionName == name || button->GetNode().GetName() == name) return button;
    }
    return nullptr;
}

}  // namespace MenusTest
