#pragma once

#include "platform/engine/Scene.h"
#include "scenes/PopUpTemplates.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"
#include "ui/PopUpTestScreen.h"

namespace QuillfenTest {

// The home scene's popups, registered as the game registers them, on a fresh test scene.
class HomePopUpFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Quillfen::PopUpTemplates::RegisterAll();
        Quillfen::QFSceneManager::Instance();
        LoadTestScene(1, [](Quillfen::Platform::Scene&) {});
    }
    // The popup of a resource path, opened at once.
    template <class PopUp>
    static PopUp* Open(PopUpTest::Screen& screen, const char* path) {
        return dynamic_cast<PopUp*>(
            screen.manager->CreatePopUp(path, Quillfen::PopUpAppearType::None, 0.4f, {}, true, true));
    }
};

}  // namespace QuillfenTest
