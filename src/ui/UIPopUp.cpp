#include "ui/UIPopUp.h"

#include "audio/SoundManager.h"
#include "platform/ui/Button.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void UIPopUp::OnCreated() {
    if (m_btnClosePopUp != nullptr) m_btnClosePopUp->AddListener([this] { ClosePopUp(true, false); });
}

void UIPopUp::OnShown() {
    UpdateView();
    TrackingShowPopup();
}

void UIPopUp::ClosePopUp(bool hasSound, bool /*closeByButtonBack*/) {
    // The sound manager comes up with the first scene; a popup never starts the audio engine itself.
    if (hasSound && SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    if (UIPopUpManager* manager = UIPopUpManager::Instance()) manager->DisablePopUp(this);
    TrackingClosePopup();
}

}  // namespace Quillfen
