/*
 * Runs the settings popup over state that other managers own. Creation attaches the button
 * handlers once; after that each press asks the owning manager to change a value and draws the
 * value it returns. One flag, m_isShowLanguage, decides which of the two pages is active, and
 * ShowPage applies it. Relabel rewrites the texts in the current language, so it has to follow any
 * language change. Between OnEnable and OnDisable the popup also listens for account events, which
 * touch only the account label.
 */
#include "ui/UIPopUpSetting.h"

#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/services/Translation.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpSettingItem.h"
#include "ui/UIPopUpSignIn.h"

namespace Quillfen {

void UIPopUpSetting::OnCreated() {
    UIPopUp::OnCreated();
    // Buttons are wired by the handler they name, so the builder only lays them out.
    for (Platform::Button* button : GetNode().GetComponentsInChildren<Platform::Button>(true)) {
        // The strings compared below have to match kActions; a button whose name matches none of
        // them gets no listener from this loop.
        const std::string& action = button->actionName;
        if (action == "OnButtonMusic") button->AddListener([this] { OnButtonMusic(); });
        if (action == "OnButtonSound") button->AddListener([this] { OnButtonSound(); });
        if (action == "OnButtonVibration") button->AddListener([this] { OnButtonVibration(); });
        if (action == "OnButtonLanguage") button->AddListener([this] { OnButtonLanguage(); });
        if (action == "OnButtonRateUs") button->AddListener([this] { OnButtonRateUs(); });
        if (action == "OnButtonMoregame") button->AddListener([this] { OnButtonMoregame(); });
        if (action == "OnButtonTerm") button->AddListener([this] { OnButtonTerm(); });
        if (action == "OnButtonPolicy") button->AddListener([this] { OnButtonPolicy(); });
        if (action == "OnButtonAccount") button->AddListener([this] { OnButtonAccount(); });
    }
    // Language buttons are told apart by their code, not by an action name. Each lambda keeps its
    // own copy of the code, so it does not depend on the entry in m_languages later.
    for (const LanguageChoice& choice : m_languages) {
        if (choice.button != nullptr)
            choice.button->AddListener([this, code = choice.code] { OnButtonSelectLanguage(code); });
    }
}

// Each refresh starts on the settings page, even if the language page was open before, and takes
// the switch states from their owners instead of trusting what the items last showed.
void UIPopUpSetting::UpdateView() {
    m_isShowLanguage = false;
    ShowPage();
    Relabel();
    if (m_itemMusic != nullptr) m_itemMusic->ChangeStatus(SoundManager::Instance().IsMusicOn());
    if (m_itemSound != nullptr) m_itemSound->ChangeStatus(SoundManager::Instance().IsSoundOn());
    if (m_itemVibration != nullptr) m_itemVibration->ChangeStatus(GameManager::Instance().IsVibration());
}

void UIPopUpSetting::OnEnable() {
    // The account popup opens over this one; its outcome shows here when it closes.
    for (const QFEventID id : {QFEventID::OnlineSignInSuccess, QFEventID::OnlineSignOut, QFEventID::SocialSignOut}) {
        // The event id is stored beside the listener id because RemoveListener needs both.
        m_accountListeners.emplace_back(
            id, EventDispatcher::Instance().RegisterListener(id, [this](const std::any&) { RelabelAccount(); }));
    }
    UIPopUp::OnEnable();
}

void UIPopUpSetting::OnDisable() {
    // The dispatcher can be gone before the popup, so it is asked for only if it exists. The list
    // is cleared either way, which keeps the next OnEnable from adding to stale ids.
    if (EventDispatcher::HasInstance()) {
        for (const auto& [id, listener] : m_accountListeners) EventDispatcher::Instance().RemoveListener(id, listener);
    }
    m_accountListeners.clear();
}

void UIPopUpSetting::OnButtonAccount() {
    PlayButtonSound();
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(UIPopUpSignIn::kResourcePath, PopUpAppearType::ScaleSmallToBig, UIPopUpManager::kAppearTime,
                            {}, true, true);
}

void UIPopUpSetting::RelabelAccount() {
    if (m_txtAccount == nullptr) return;
    // The name is empty until both the social login and the online service hold the account, so a
    // half-finished sign-in still shows the sign-in prompt.
    const std::string name = UIPopUpSignIn::SignedInName();
    m_txtAccount->text = name.empty() ? ScriptLocalization::Get("SETTING_SIGN_IN") : name;
}

void UIPopUpSetting::PlayButtonSound() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
}

void UIPopUpSetting::OnButtonMusic() {
    PlayButtonSound();
    const bool on = SoundManager::Instance().ChangeMusicSetting();
    if (m_itemMusic != nullptr) m_itemMusic->ChangeStatus(on);
}

void UIPopUpSetting::OnButtonSound() {
    PlayButtonSound();
    // The click sound is requested before this call, so it is played under the old setting:
    // switching sound off still asks for a click while sound is on.
    const bool on = SoundManager::Instance().ChangeSoundSetting();
    if (m_itemSound != nullptr) m_itemSound->ChangeStatus(on);
}

void UIPopUpSetting::OnButtonVibration() {
    PlayButtonSound();
    const bool on = GameManager::Instance().ChangeViabrtionSetting();
    if (m_itemVibration != nullptr) m_itemVibration->ChangeStatus(on);
    // A pulse when it comes on, so the player feels what was chosen.
    if (on) GameManager::Instance().OnTriggerVibration();
}

void UIPopUpSetting::OnButtonLanguage() {
    PlayButtonSound();
    m_isShowLanguage = !m_isShowLanguage;
    ShowPage();
}

void UIPopUpSetting::OnButtonSelectLanguage(const std::string& code) {
    PlayButtonSound();
    // A language that cannot be set leaves the language page open and every label as it was.
    if (!Platform::Translation::SetCurrentLanguage(code)) return;
    // Has to come after SetCurrentLanguage, because Relabel reads the current language back to
    // pick the texts and the highlighted choice.
    Relabel();
    // Back to the settings, which now speak the chosen language.
    m_isShowLanguage = false;
    ShowPage();
}

void UIPopUpSetting::OnButtonRateUs() {
    OpenLink(&RemoteConfigDataModel::URLGame);
}

void UIPopUpSetting::OnButtonMoregame() {
    OpenLink(&RemoteConfigDataModel::URLMoreGame);
}

void UIPopUpSetting::OnButtonTerm() {
    OpenLink(&RemoteConfigDataModel::URLTermOfService);
}

void UIPopUpSetting::OnButtonPolicy() {
    OpenLink(&RemoteConfigDataModel::URLPolicy);
}

// Takes a pointer to a member, so a caller names a field and the address is read from the
// configuration at the moment of the press.
void UIPopUpSetting::OpenLink(std::string RemoteConfigDataModel::*address) {
    PlayButtonSound();
    // The addresses come from the remote configuration: the opener refuses all but web addresses.
    Platform::UrlOpener::Open(GameManager::Instance().RemoteConfigData().*address);
}

// The two pages get opposite values of the same flag, so they are never both switched on here.
void UIPopUpSetting::ShowPage() {
    if (m_objSetting != nullptr) m_objSetting->SetActive(!m_isShowLanguage);
    if (m_objLanguage != nullptr) m_objLanguage->SetActive(m_isShowLanguage);
}

void UIPopUpSetting::Relabel() {
    for (auto& [text, term] : m_terms) {
        if (text != nullptr) text->text = ScriptLocalization::Get(term);
    }
    RelabelAccount();
    const std::string current = Platform::Translation::CurrentLanguage();
    if (m_txtLanguage != nullptr) m_txtLanguage->text = Platform::Translation::LanguageName(current);
    for (const LanguageChoice& choice : m_languages) {
        if (choice.background == nullptr) continue;
        // The chosen language gets the same pink that a switch uses by default for its "on"
        // background, the others the "off" violet.
        choice.background->color = choice.code == current ? Platform::Color{0.98f, 0.33f, 0.56f, 1}
                                                          : Platform::Color{0.29f, 0.26f, 0.48f, 1};
    }
    // The switches' ON and OFF follow the language too.
    for (UIPopUpSettingItem* item : {m_itemMusic, m_itemSound, m_itemVibration}) {
        // Passing an item its own status changes no setting; it only makes the item fetch its
        // label again.
        if (item != nullptr) item->ChangeStatus(item->Status());
    }
}

}  // namespace Quillfen
