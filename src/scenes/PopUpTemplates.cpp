#include "scenes/PopUpTemplates.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "scenes/PopUpLook.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpGameConsent.h"
#include "ui/UIPopUpNotification.h"
#include "ui/UIPopUpResources.h"

namespace Quillfen {
namespace {

using Platform::Node;

UIPopUp* BuildNotification(Node& root) {
    Node* panel = PopUpLook::Panel(root, {860, 660});
    auto* popup = root.AddComponent<UIPopUpNotification>();
    popup->m_txtTitle = PopUpLook::Title(*panel, "");
    popup->m_txtDescription = PopUpLook::Body(*panel, 200, 470, "", 44, Platform::Text::Alignment::MiddleCenter);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonConfirmed", ScriptLocalization::OK(), true, 110, 420);
    return popup;
}

UIPopUp* BuildGameConsent(Node& root) {
    Node* panel = PopUpLook::Panel(root, {900, 940});
    auto* popup = root.AddComponent<UIPopUpGameConsent>();
    popup->m_txtTitle = PopUpLook::Title(*panel, "");
    popup->m_txtDescription = PopUpLook::Body(*panel, 215, 580, "", 42);
    popup->m_btnAccept =
        PopUpLook::MakeButton(*panel, "OnButtonAccept", ScriptLocalization::CONSENT_ACCEPT(), true, 270);
    popup->m_btnDecline =
        PopUpLook::MakeButton(*panel, "OnButtonDecline", ScriptLocalization::CONSENT_DECLINE(), false, 115);
    return popup;
}

}  // namespace

void PopUpTemplates::RegisterAll() {
    UIPopUpResources::Register(kNotification, {"", BuildNotification});
    UIPopUpResources::Register(UIPopUpGameConsent::kResourcePath, {"", BuildGameConsent});
}

}  // namespace Quillfen
