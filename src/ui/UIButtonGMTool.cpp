/*
 * Opens the GM popup on a press; Awake hooks up the button, and OnEnable switches the node off
 * again while debug mode is off, so activating it elsewhere does not reveal it.
 */
#include "ui/UIButtonGMTool.h"

#include "data/QFGameConfig.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void UIButtonGMTool::Awake() {
    if (auto* button = GetNode().GetComponent<Platform::Button>()) button->AddListener([this] { OnButtonGMTool(); });
}

void UIButtonGMTool::OnEnable() {
    if (!QFGameConfig::Instance().IsDebugMode) GetNode().SetActive(false);
}

void UIButtonGMTool::OnButtonGMTool() {
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(m_popupGMTool, PopUpAppearType::None, UIPopUpManager::kAppearTime, {}, true, true);
}

}  // namespace Quillfen
