/*
 * Asks for the consent and starts the game with the answer. Both buttons go through Choose, which
 * stores the answer, closes the popup and then calls StartGame, in that order.
 */
#include "ui/UIPopUpGameConsent.h"

#include "audio/SoundManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

void UIPopUpGameConsent::OnCreated() {
    UIPopUp::OnCreated();
    if (m_btnAccept != nullptr) m_btnAccept->AddListener([this] { OnButtonAccept(); });
    if (m_btnDecline != nullptr) m_btnDecline->AddListener([this] { OnButtonDecline(); });
}

void UIPopUpGameConsent::UpdateView() {
    if (m_txtTitle != nullptr) m_txtTitle->text = ScriptLocalization::CONSENT_TITLE();
    if (m_txtDescription != nullptr) m_txtDescription->text = ScriptLocalization::CONSENT_TEXT();
}

// Choose calls the base version directly, so an answer does not pass through this check.
void UIPopUpGameConsent::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (closeByButtonBack) return;  // only an answer closes it
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

void UIPopUpGameConsent::OnButtonAccept() {
    Choose(kConsentGiven);
}

void UIPopUpGameConsent::OnButtonDecline() {
    Choose(kConsentRefused);
}

void UIPopUpGameConsent::Choose(const char* consent) {
    // Once the first answer has closed the popup, a second tap can neither overwrite it nor start
    // the game again.
    if (!IsShowing()) return;
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::USER_ADS_CONSENT, consent);
    UIPopUp::ClosePopUp(false, false);
    // Works on a copy, so the running function stays alive even if StartGame is replaced or
    // cleared during the call.
    if (auto start = StartGame) start();
}

}  // namespace Quillfen
