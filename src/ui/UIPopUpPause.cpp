/*
 * Connects the three pause buttons and the back key to the callbacks set by the opener. They all
 * go through Choose, which closes the popup before running the callback.
 */
#include "ui/UIPopUpPause.h"

#include "audio/SoundManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

void UIPopUpPause::OnCreated() {
    UIPopUp::OnCreated();
    if (m_btnResume != nullptr) m_btnResume->AddListener([this] { OnButtonResume(); });
    if (m_btnRestart != nullptr) m_btnRestart->AddListener([this] { OnButtonRestart(); });
    if (m_btnHome != nullptr) m_btnHome->AddListener([this] { OnButtonHome(); });
}

void UIPopUpPause::UpdateView() {
    if (m_txtTitle != nullptr) m_txtTitle->text = ScriptLocalization::Get("PAUSE_TITLE");
    if (m_txtHint != nullptr) m_txtHint->text = ScriptLocalization::Get("PAUSE_HINT");
}

// A plain close runs no callback. A back press goes through Choose, so the level is resumed and
// not just uncovered.
void UIPopUpPause::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (!closeByButtonBack) {
        UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
        return;
    }
    Choose(OnResume);
}

void UIPopUpPause::OnButtonResume() {
    Choose(OnResume);
}

void UIPopUpPause::OnButtonRestart() {
    Choose(OnRestart);
}

void UIPopUpPause::OnButtonHome() {
    Choose(OnHome);
}

void UIPopUpPause::Choose(const std::function<void()>& choice) {
    // A second press after the popup has closed is ignored, so one pause runs one choice.
    if (!IsShowing()) return;
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    UIPopUp::ClosePopUp(false, false);
    // Runs a copy, because the callback may replace the member that choice refers to.
    if (auto run = choice) run();
}

}  // namespace Quillfen
