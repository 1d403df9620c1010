/*
 * Drives the account popup as a small state machine: signed out, creating an account, signing in,
 * signed in. Show is the one place that changes the state, and it redraws everything that depends
 * on it. A sign-in has two halves, the social login and then the online service, and the popup
 * learns of both through events; account creation answers through a callback and then goes on to a
 * sign-in. Update runs the waiting bar and ends a wait that takes too long.
 */
#include "ui/UIPopUpSignIn.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "online/OnlineServicesManager.h"
#include "online/SocialLoginManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIAvatarImage.h"

namespace Quillfen {

namespace {

constexpr Platform::Color kErrorColor{1.0f, 0.45f, 0.50f, 1};
constexpr Platform::Color kInfoColor{0.85f, 0.83f, 0.96f, 1};
// Runs of the waiting bar per second.
constexpr float kBarSpeed = 0.8f;

// Strips spaces only, not tabs or line breaks. For "  Ann Lee " the first kept index is 2 and the
// last is 8, so 8 - 2 + 1 = 7 characters remain.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Text of nothing but spaces has to leave here, since substr would throw on a start of npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The result is a translation term, not text for the player. The return after the switch covers a
// value outside the enum.
std::string UIPopUpSignIn::FailureTerm(Failure failure) {
    switch (failure) {
        case Failure::None: return "";
        case Failure::WrongCredentials: return "SIGNIN_ERROR_WRONG_PASSWORD";
        case Failure::NameTaken: return "SIGNIN_ERROR_NAME_TAKEN";
        case Failure::Refused: return "SIGNIN_ERROR_REFUSED";
        case Failure::Unavailable: return "SIGNIN_ERROR_SERVICE_DOWN";
        case Failure::Cancelled:
        case Failure::NotStarted: return "SIGNIN_ERROR_TRY_AGAIN";
    }
    return "SIGNIN_ERROR_TRY_AGAIN";
}

// An empty result stands for "not signed in", which is what UpdateView here and the account label
// of the settings test for. Being static, it needs no open popup.
std::string UIPopUpSignIn::SignedInName() {
    if (!SocialLoginManager::HasInstance() || !OnlineServicesManager::HasInstance()) return {};
    const SocialLoginManager& social = SocialLoginManager::Instance();
    if (!social.IsLogged() || OnlineServicesManager::Instance().UserID().empty()) return {};
    return social.UserName();
}

void UIPopUpSignIn::OnCreated() {
    UIPopUp::OnCreated();
    Listen();
    for (Platform::Button* button : GetNode().GetComponentsInChildren<Platform::Button>(true)) {
        const std::string& action = button->actionName;
        if (action == "OnButtonSignIn") button->AddListener([this] { OnButtonSignIn(); });
        if (action == "OnButtonCreateAccount") button->AddListener([this] { OnButtonCreateAccount(); });
        if (action == "OnButtonSignOut") button->AddListener([this] { OnButtonSignOut(); });
    }
    // Return in the name goes on to the password; Return in the password signs in.
    if (m_inputName != nullptr)
        m_inputName->onEndEdit = [this](const std::string&) {
            // Focus moves on only if the password is still missing and the popup is showing and
            // signed out. Otherwise the end of an edit could open the keyboard during a wait or
            // behind a closed popup.
            if (m_inputPassword != nullptr && m_inputPassword->GetText().empty() && m_state == State::SignedOut &&
                IsShowing())
                m_inputPassword->ActivateInputField();
        };
}

void UIPopUpSignIn::Listen() {
    // For the popup's whole life, not only while it shows: an answer that comes after the player
    // closed it must still end the wait, or the next showing would wait for nothing.
    EventDispatcher& bus = EventDispatcher::Instance();
    // Wraps a handler without arguments in the signature the dispatcher wants and keeps the id
    // pair for OnDestroy.
    auto listen = [&](QFEventID id, std::function<void()> handler) {
        m_listeners.emplace_back(id, bus.RegisterListener(id, [handler = std::move(handler)](const std::any&) { handler(); }));
    };
    listen(QFEventID::SocialSigninFailed, [this] {
        // Each of these handlers acts only in SigningIn, so an answer that arrives after the wait
        // has ended changes nothing.
        if (m_state != State::SigningIn) return;
        Show(State::SignedOut, FailureTerm(SocialLoginManager::Instance().LastSignInFailure()), true);
    });
    // The social login is only half of it: the scores go to the online service's session.
    listen(QFEventID::SocialSigninSuccess, [this] {
        // The state stays the same, so Show does not restart the clock: if the social login took 5
        // seconds, 15 of the 20 are left for the online service.
        if (m_state == State::SigningIn) Show(State::SigningIn, "SIGNIN_WAIT_SERVICE");
    });
    listen(QFEventID::OnlineSignInSuccess, [this] {
        if (m_state == State::SigningIn) Show(State::SignedIn);
    });
}

void UIPopUpSignIn::OnDestroy() {
    *m_alive = false;
    if (EventDispatcher::HasInstance()) {
        for (const auto& [id, listener] : m_listeners) EventDispatcher::Instance().RemoveListener(id, listener);
    }
    m_listeners.clear();
}

void UIPopUpSignIn::OnDisable() {
    // Nothing typed stays behind a closed popup.
    if (m_inputPassword != nullptr) m_inputPassword->SetTextWithoutNotify("");
}

void UIPopUpSignIn::UpdateView() {
    // The provider starts with the first showing; an attempt before it has started is told to
    // try again.
    SocialLoginManager& social = SocialLoginManager::Instance();
    if (!Platform::SocialLoginService::Instance().IsInitialized()) social.Initialize();
    // Tested before the signed-in check, so reopening in the middle of a wait neither drops it nor
    // restarts its clock.
    if (m_state == State::SigningIn || m_state == State::CreatingAccount) {
        // Shown again while an answer is on its way: keep waiting for it.
        Show(m_state, m_messageTerm);
        return;
    }
    if (!SignedInName().empty()) {
        Show(State::SignedIn);
        return;
    }
    // The known name is offered only in an empty field, so a name already typed survives closing
    // and reopening.
    if (m_inputName != nullptr && m_inputName->GetText().empty()) m_inputName->SetTextWithoutNotify(social.UserName());
    Show(State::SignedOut, "");
}

void UIPopUpSignIn::PlayButtonSound() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
}

// Fills both strings and returns true only when neither is empty; on false it has already shown
// the message. The name is trimmed, but the password is taken exactly as typed, because spaces in
// it count.
bool UIPopUpSignIn::ReadFields(std::string& name, std::string& password) {
    name = m_inputName != nullptr ? Trimmed(m_inputName->GetText()) : std::string();
    password = m_inputPassword != nullptr ? m_inputPassword->GetText() : std::string();
    // The keyboard goes where the missing text belongs.
    if (name.empty()) {
        Show(State::SignedOut, "SIGNIN_ERROR_NO_NAME", true);
        if (m_inputName != nullptr) m_inputName->ActivateInputField();
        return false;
    }
    if (password.empty()) {
        Show(State::SignedOut, "SIGNIN_ERROR_NO_PASSWORD", true);
        if (m_inputPassword != nullptr) m_inputPassword->ActivateInputField();
        return false;
    }
    // The password leaves the field as soon as it is on its way.
    if (m_inputPassword != nullptr) {
        // The text was copied out above, so the field can be emptied before the request starts.
        m_inputPassword->DeactivateInputField();
        m_inputPassword->SetTextWithoutNotify("");
    }
    if (m_inputName != nullptr) m_inputName->DeactivateInputField();
    return true;
}

void UIPopUpSignIn::OnButtonSignIn() {
    PlayButtonSound();
    // The state is checked as well as the buttons being disabled, so a second press cannot start
    // another request during a wait.
    if (m_state != State::SignedOut) return;
    std::string name, password;
    if (!ReadFields(name, password)) return;
    StartSignIn(name, password);
}

void UIPopUpSignIn::StartSignIn(const std::string& name, const std::string& password) {
    // The state has to be set before the request: the event handlers ignore answers outside
    // SigningIn, so one that came during the SignIn call would otherwise be lost.
    Show(State::SigningIn, "SIGNIN_WAIT_SIGN_IN");
    SocialLoginManager::Instance().SignIn(name, password);
}

void UIPopUpSignIn::OnButtonCreateAccount() {
    PlayButtonSound();
    if (m_state != State::SignedOut) return;
    std::string name, password;
    if (!ReadFields(name, password)) return;
    Show(State::CreatingAccount, "SIGNIN_WAIT_CREATE");
    std::weak_ptr<bool> alive = m_alive;
    SocialLoginManager::Instance().CreateAccount(name, password, [this, alive, name, password](Failure failure) mutable {
        // Worked out once, before StartSignIn moves the state on. The lifetime test comes first
        // because m_state may be read only while the popup exists. An answer after the time limit
        // finds SignedOut and is ignored.
        const bool waiting = !alive.expired() && m_state == State::CreatingAccount;
        // A new account signs in at once with what was typed.
        if (waiting && failure == Failure::None) StartSignIn(name, password);
        if (waiting && failure != Failure::None) Show(State::SignedOut, FailureTerm(failure), true);
        // Overwrites the copy held by this callback. It comes last because StartSignIn takes the
        // password by reference.
        password.assign(password.size(), '\0');
    });
}

void UIPopUpSignIn::OnButtonSignOut() {
    PlayButtonSound();
    // Both sessions are ended, matching the two that a sign-in opens.
    SocialLoginManager::Instance().SignOut();
    OnlineServicesManager::Instance().SignOut();
    Show(State::SignedOut, "SIGNIN_SIGNED_OUT");
}

void UIPopUpSignIn::Update() {
    if (m_state != State::SigningIn && m_state != State::CreatingAccount) return;
    // Unscaled time keeps the bar and the time limit running even when the game's time scale is
    // zero.
    const float dt = Platform::Time::UnscaledDeltaTime();
    m_waited += dt;
    if (m_imgProgress != nullptr) {
        const float turn = m_waited * kBarSpeed;
        // The fraction of the run count is the fill: after 2 seconds 2 * 0.8 = 1.6, so the bar is
        // 0.6 full on its second run. One run takes 1.25 seconds.
        m_imgProgress->SetFillAmount(turn - std::floor(turn));
    }
    // The online sign-in tells nothing when it fails; past the limit the service counts as down.
    if (m_waited >= kWaitLimit) Show(State::SignedOut, "SIGNIN_ERROR_SERVICE_DOWN", true);
}

void UIPopUpSignIn::Show(State state, const std::string& messageTerm, bool error) {
    // Only a real change of state restarts the clock, so going from CreatingAccount to SigningIn
    // gives the sign-in its own full limit.
    if (state != m_state) m_waited = 0;
    m_state = state;
    m_messageTerm = messageTerm;
    m_messageIsError = error;
    const bool waiting = state == State::SigningIn || state == State::CreatingAccount;
    const bool signedIn = state == State::SignedIn;
    if (m_objSignedOut != nullptr) m_objSignedOut->SetActive(!signedIn);
    if (m_objSignedIn != nullptr) m_objSignedIn->SetActive(signedIn);
    for (Platform::Button* button : {m_btnSignIn, m_btnCreateAccount}) {
        if (button != nullptr) button->interactable = !waiting;
    }
    if (m_objProgress != nullptr) m_objProgress->SetActive(waiting);
    if (signedIn) {
        const SocialLoginManager& social = SocialLoginManager::Instance();
        const std::string name = social.UserName();
        if (m_txtAccountName != nullptr) m_txtAccountName->text = name;
        if (m_avatar != nullptr) m_avatar->Show(social.UserID(), name);
    }
    Relabel();
}

void UIPopUpSignIn::Relabel() {
    for (auto& [text, term] : m_terms) {
        if (text != nullptr) text->text = ScriptLocalization::Get(term);
    }
    if (m_txtMessage != nullptr) {
        // The term is kept instead of the finished text, so each call translates it anew. An empty
        // term skips the lookup and clears the message.
        m_txtMessage->text = m_messageTerm.empty() ? "" : ScriptLocalization::Get(m_messageTerm);
        m_txtMessage->color = m_messageIsError ? kErrorColor : kInfoColor;
    }
}

}  // namespace Quillfen
