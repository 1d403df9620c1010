#pragma once

#include <functional>

#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The data-consent question of the first start: a short text and two choices. Either choice stores
// "user_ads_consent" ("1": ads may use this device's data; "0": basic ads only), closes the popup
// and calls StartGame. The back key does not dismiss it: the game waits for an answer.
class UIPopUpGameConsent : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "UI_Popup_GameConsent";
    static constexpr const char* kConsentGiven = "1";
    static constexpr const char* kConsentRefused = "0";

    Platform::Text* m_txtTitle = nullptr;
    Platform::Text* m_txtDescription = nullptr;
    Platform::Button* m_btnAccept = nullptr;
    Platform::Button* m_btnDecline = nullptr;
    // The start-up sequence's StartGame, set by whoever opens the popup.
    std::function<void()> StartGame;

    void OnCreated() override;
    void UpdateView() override;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    void OnButtonAccept();
    void OnButtonDecline();

private:
    void Choose(const char* consent);
};

}  // namespace Quillfen
