#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EventDispatcher.h"
#include "platform/services/SocialLoginService.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Image;
class InputField;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIAvatarImage;

// The player's account, opened from the settings: signed out, a name and a password (masked)
// with sign-in and create-account buttons; while the provider and the online service answer, a
// spinning ring and what is being done; signed in, the avatar, the name and sign-out. Failures
// say what went wrong in the player's language.
class UIPopUpSignIn : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_SignIn";
    // Game seconds a sign-in may take before the popup gives up on the service.
    static constexpr float kWaitLimit = 20.0f;

    enum class State { SignedOut, CreatingAccount, SigningIn, SignedIn };
    using Failure = Platform::SocialLoginService::Failure;

    Platform::InputField* m_inputName = nullptr;
    Platform::InputField* m_inputPassword = nullptr;
    Platform::Button* m_btnSignIn = nullptr;
    Platform::Button* m_btnCreateAccount = nullptr;
    Platform::Button* m_btnSignOut = nullptr;
    Platform::Node* m_objSignedOut = nullptr;
    Platform::Node* m_objSignedIn = nullptr;
    // The bar that runs while waiting, and its fill.
    Platform::Node* m_objProgress = nullptr;
    Platform::Image* m_imgProgress = nullptr;
    // An error in red, or what is being waited for.
    Platform::Text* m_txtMessage = nullptr;
    Platform::Text* m_txtAccountName = nullptr;
    UIAvatarImage* m_avatar = nullptr;
    // Texts that show a translation term, relabelled when shown.
    std::vector<std::pair<Platform::Text*, std::string>> m_terms;

    void OnCreated() override;
    void UpdateView() override;

    void OnButtonSignIn();
    void OnButtonCreateAccount();
    void OnButtonSignOut();

    State CurrentState() const { return m_state; }
    // The term of the message shown, empty when none.
    const std::string& MessageTerm() const { return m_messageTerm; }

    // The term that tells the player about a failure.
    static std::string FailureTerm(Failure failure);
    // The signed-in account's name, once the social login and the online service both hold it.
    static std::string SignedInName();

protected:
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Listen();
    bool ReadFields(std::string& name, std::string& password);
    void StartSignIn(const std::string& name, const std::string& password);
    void Show(State state, const std::string& messageTerm = "", bool error = false);
    void Relabel();
    static void PlayButtonSound();

    State m_state = State::SignedOut;
    std::string m_messageTerm;
    bool m_messageIsError = false;
    float m_waited = 0;
    std::vector<std::pair<QFEventID, EventDispatcher::ListenerId>> m_listeners;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
