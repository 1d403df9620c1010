#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/EventDispatcher.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpSettingItem;
struct RemoteConfigDataModel;

// The settings: music, sound and vibration switches, a language page, and links (rate the game,
// more games, terms of service, privacy policy) to the addresses of the remote configuration.
// Every switch is stored by its owner at once and applies at once.
class UIPopUpSetting : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Setting";

    // One choice of the language page.
    struct LanguageChoice {
        std::string code;
        Platform::Button* button = nullptr;
        Platform::Image* background = nullptr;
    };

    UIPopUpSettingItem* m_itemMusic = nullptr;
    UIPopUpSettingItem* m_itemSound = nullptr;
    UIPopUpSettingItem* m_itemVibration = nullptr;
    Platform::Node* m_objSetting = nullptr;
    Platform::Node* m_objLanguage = nullptr;
    bool m_isShowLanguage = false;
    std::vector<LanguageChoice> m_languages;
    // Texts that show a translation term, relabelled when the language changes.
    std::vector<std::pair<Platform::Text*, std::string>> m_terms;
    // The language button's label: the current language's name.
    Platform::Text* m_txtLanguage = nullptr;
    // The account button's label: "Sign in", or the signed-in player's name.
    Platform::Text* m_txtAccount = nullptr;

    void OnCreated() override;
    void UpdateView() override;

    void OnButtonMusic();
    void OnButtonSound();
    void OnButtonVibration();
    void OnButtonLanguage();
    // Opens the account popup.
    void OnButtonAccount();
    void OnButtonSelectLanguage(const std::string& code);
    void OnButtonRateUs();
    void OnButtonMoregame();
    void OnButtonTerm();
    void OnButtonPolicy();

    // The handler names of the buttons the builder makes, in the order it makes them.
    static constexpr const char* kActions[] = {"OnButtonMusic",  "OnButtonSound",    "OnButtonVibration",
                                               "OnButtonLanguage", "OnButtonRateUs", "OnButtonMoregame",
                                               "OnButtonTerm",   "OnButtonPolicy", "OnButtonAccount"};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPage();
    void RelabelAccount();
    void Relabel();
    static void PlayButtonSound();
    static void OpenLink(std::string RemoteConfigDataModel::*address);

    std::vector<std::pair<QFEventID, EventDispatcher::ListenerId>> m_accountListeners;
};

}  // namespace Quillfen
