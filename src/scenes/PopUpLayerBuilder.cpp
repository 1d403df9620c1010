/*
 * Assembles a scene's popup canvas and returns the manager attached to it. InstallForEveryScene
 * hooks scene changes and calls Build just when no manager exists yet, while a scene's own builder
 * can call Build directly. Both paths register the templates first, because Build loads the
 * notification template by its path and gives it to the manager.
 */
#include "scenes/PopUpLayerBuilder.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/PopUpLook.h"
#include "scenes/PopUpTemplates.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpResources.h"

namespace Quillfen {

UIPopUpManager* PopUpLayerBuilder::Build(Platform::Scene& scene) {
    PopUpTemplates::RegisterAll();
    Platform::Node* layer = scene.CreateNode("PopupCanvas");
    layer->AddComponent<Platform::RectTransform>();
    auto* scaler = layer->AddComponent<Platform::CanvasScaler>();
    scaler->referenceResolution = {UIPopUpManager::m_targetScreenWidth, UIPopUpManager::m_targetScreenHeight};
    scaler->screenMatchMode = Platform::CanvasScaler::ScreenMatchMode::Expand;
    auto* canvas = layer->AddComponent<Platform::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    // Only the first event system acts, so a screen with its own loses nothing.
    layer->AddComponent<Platform::EventSystem>();

    Platform::Node* popups = PopUpLook::Child(*layer, "PopUps");
    PopUpLook::Rect(*popups, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Platform::Node* blackBackground = PopUpLook::BlackBackground(*popups);
    // The dark layer starts off, so an empty popup layer neither dims the screen nor takes its
    // taps.
    blackBackground->SetActive(false);

    auto* manager = layer->AddComponent<UIPopUpManager>();
    manager->PopupCanvas = canvas;
    manager->m_tranParent = popups;
    manager->m_objBlackBG = blackBackground;
    manager->m_prefBoardNotify = UIPopUpResources::Load(PopUpTemplates::kNotification);
    return manager;
}

void PopUpLayerBuilder::InstallForEveryScene() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    PopUpTemplates::RegisterAll();
    Platform::SceneLoader::AddSceneChangedHandler([](Platform::Scene& scene) {
        // The check runs at the scene change, not at install time, so a layer that the scene's own
        // builder has already made is kept and no second one is added.
        if (UIPopUpManager::Instance() == nullptr) Build(scene);
    });
}

}  // namespace Quillfen
