/*
 * Checks signing in from the popup down to the services behind it. The first tests need no popup:
 * they map raw HTTP answers to failures, and failures to translated messages. The fixture then
 * runs the real popup against a service on loopback, where a test starts the service, opens the
 * popup, fills the fields, taps a button by its action name and steps frames until the popup stops
 * waiting. Signing in has two stages, the login provider and then the online service, and the last
 * test holds the second one back.
 */
#include <gtest/gtest.h>

#include "MenuPopUps.h"
#include "data/GameManager.h"
#include "support/OnlineFixture.h"
#include "online/OnlineServicesManager.h"
#include "online/SocialLoginManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineSuite.h"
#include "platform/services/SocialLoginService.h"
#include "platform/services/Translation.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/LoopbackServer.h"
#include "ui/UIAvatarImage.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpSignIn.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using Failure = SocialLoginService::Failure;
using State = UIPopUpSignIn::State;

namespace {

// One row of the table below: how the transfer ended, the HTTP status that came with it, and the
// failure expected from the pair.
struct AnswerCase {
    HttpClient::State result;
    long status;
    Failure failure;
};

class ProviderAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProviderAnswerTest, EachAnswerMeansOneThingToThePlayer) {
    // The response is built by hand, so the mapping is tested without any network.
    HttpClient::Response r;
    r.Result = GetParam().result;
    r.Status = GetParam().status;
    EXPECT_EQ(SocialLoginService::FailureOf(r), GetParam().failure);
}

using H = HttpClient::State;
// Statuses the player can act on have their own meaning: 401 is a wrong password, 409 a taken
// name, 400 and 413 refused details. Other error statuses in the table, such as 404, 429 and 503,
// count as the service being unavailable. Where no answer came the status is 0 and the transfer
// result decides, so an abort is a cancellation while a timeout is not.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProviderAnswerTest,
    ::testing::Values(AnswerCase{H::Success, 200, Failure::None}, AnswerCase{H::HttpError, 401, Failure::WrongCredentials},
                      AnswerCase{H::HttpError, 409, Failure::NameTaken}, AnswerCase{H::HttpError, 400, Failure::Refused},
                      AnswerCase{H::HttpError, 413, Failure::Refused}, AnswerCase{H::HttpError, 429, Failure::Unavailable},
                      AnswerCase{H::HttpError, 503, Failure::Unavailable}, AnswerCase{H::HttpError, 404, Failure::Unavailable},
                      AnswerCase{H::TransferError, 0, Failure::Unavailable}, AnswerCase{H::TimedOut, 0, Failure::Unavailable},
                      AnswerCase{H::Aborted, 0, Failure::Cancelled}));

TEST(SignInMessageTest, EveryFailureHasAMessageInEveryLanguage) {
    for (const Failure f : {Failure::Cancelled, Failure::NotStarted, Failure::WrongCredentials, Failure::NameTaken,
                            Failure::Refused, Failure::Unavailable}) {
        const std::string term = UIPopUpSignIn::FailureTerm(f);
        ASSERT_FALSE(term.empty());
        for (const std::string& language : Translation::AvailableLanguages()) {
            ASSERT_TRUE(Translation::SetCurrentLanguage(language));
            // A text equal to its own term counts as a missing translation.
            EXPECT_NE(Translation::Get(term), term) << language << " " << term;
        }
    }
    EXPECT_EQ(UIPopUpSignIn::FailureTerm(Failure::None), "");
}

// The popup against our service on loopback, the way the settings open it.
class SignInPopUpTest : public QuillfenTest::OnlineFixture {
protected:
    // Call this after the service addresses are set up, because it waits for the online services
    // and then for the login service to be ready. Tests can therefore tap at once without racing
    // the start-up.
    void OpenPopUp() {
        GameManager::Instance().Initialize();
        OnlineServicesManager::Instance();
        ASSERT_TRUE(QuillfenTest::StepUntil([] { return OnlineServicesManager::IsInitSuccess; }));
        popup = screen.OpenAt<UIPopUpSignIn>(UIPopUpSignIn::kResourcePath);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QuillfenTest::StepUntil([] { return SocialLoginService::Instance().IsInitialized(); }));
    }
    void Type(InputField* field, const std::string& text) {
        field->SetTextWithoutNotify(text);
    }
    // Finds the button by the name of its action, so a test does not depend on where the button
    // sits in the popup.
    void Tap(const char* action) {
        Button* button = MenusTest::FindButton(popup->GetNode(), action);
        ASSERT_NE(button, nullptr) << action;
        button->Click();
    }
    // Steps until the popup has stopped waiting.
    void Settle() {
        // SigningIn and CreatingAccount are the waiting states. If the popup is already signed in
        // or out this returns without stepping, so it belongs after a tap that has started a
        // request.
        ASSERT_TRUE(QuillfenTest::StepUntil([&] {
            return popup->CurrentState() == State::SignedOut || popup->CurrentState() == State::SignedIn;
        }));
    }
    void CreateAccount(const std::string& name, const std::string& password) {
        // Makes the account through the login service and not through the popup, as preparation
        // for a test. The callback writes to this local variable by reference, so the function
        // steps until it has run.
        bool done = false;
        SocialLoginService::Instance().CreateAccount(name, password,
                                                     [&](const SocialLoginService::LoginResult&) { done = true; });
        ASSERT_TRUE(QuillfenTest::StepUntil([&] { return done; }));
    }

    MenusTest::Screen screen;
    UIPopUpSignIn* popup = nullptr;
};

TEST_F(SignInPopUpTest, MissingNameOrPasswordIsToldWithoutAskingTheService) {
    StartService();
    OpenPopUp();
    // Counted after the popup has opened, so requests made during start-up do not disturb the
    // comparison at the end.
    const int requests = SocialLoginService::Instance().RequestCount();
    Tap("OnButtonSignIn");
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_NO_NAME");
    // A name made only of spaces must be treated like a missing one.
    Type(popup->m_inputName, "   ");
    Tap("OnButtonCreateAccount");
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_NO_NAME");
    Type(popup->m_inputName, "zoe");
    Tap("OnButtonSignIn");
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_NO_PASSWORD");
    EXPECT_EQ(popup->m_txtMessage->text, Translation::Get("SIGNIN_ERROR_NO_PASSWORD"));
    EXPECT_TRUE(popup->m_inputPassword->IsFocused());
    EXPECT_EQ(popup->CurrentState(), State::SignedOut);
    EXPECT_EQ(SocialLoginService::Instance().RequestCount(), requests);
}

TEST_F(SignInPopUpTest, AWrongPasswordIsToldAndTheRightOneSignsInToTheService) {
    StartService();
    CreateAccount("yuki", "yuki-password");
    OpenPopUp();
    Type(popup->m_inputName, "yuki");
    Type(popup->m_inputPassword, "not-the-password");
    Tap("OnButtonSignIn");
    EXPECT_EQ(popup->CurrentState(), State::SigningIn);
    EXPECT_TRUE(popup->m_objProgress->ActiveSelf());
    // The button is locked while the request runs and must be usable again after the failure, or
    // the player could not retry.
    EXPECT_FALSE(popup->m_btnSignIn->interactable);
    // What was typed leaves the field at once.
    EXPECT_EQ(popup->m_inputPassword->GetText(), "");
    Settle();
    EXPECT_EQ(popup->CurrentState(), State::SignedOut);
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_WRONG_PASSWORD");
    EXPECT_FALSE(popup->m_objProgress->ActiveSelf());
    EXPECT_TRUE(popup->m_btnSignIn->interactable);

    // Only the password is typed again. The name is still in its field from the first attempt, and
    // the sign-in below succeeds with it.
    Type(popup->m_inputPassword, "yuki-password");
    Tap("OnButtonSignIn");
    // A second tap while waiting sends nothing more.
    const int requests = SocialLoginService::Instance().RequestCount();
    Tap("OnButtonSignIn");
    EXPECT_EQ(SocialLoginService::Instance().RequestCount(), requests);
    Settle();
    EXPECT_EQ(popup->CurrentState(), State::SignedIn);
    EXPECT_EQ(popup->m_txtAccountName->text, "yuki");
    EXPECT_TRUE(popup->m_objSignedIn->ActiveSelf());
    EXPECT_FALSE(popup->m_objSignedOut->ActiveSelf());
    // A user ID here shows that the second stage, the online service, has finished as well as the
    // provider login.
    EXPECT_FALSE(OnlineServicesManager::Instance().UserID().empty());
    EXPECT_EQ(UIPopUpSignIn::SignedInName(), "yuki");
    // The avatar is fetched and drawn in its frame.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return popup->m_avatar->ShowsPicture(); }));
}

TEST_F(SignInPopUpTest, ClosedWhileWaitingItShowsTheOutcomeWhenOpenedAgain) {
    StartService();
    CreateAccount("rosa", "rosa-password");
    OpenPopUp();
    Type(popup->m_inputName, "rosa");
    Type(popup->m_inputPassword, "rosa-password");
    Tap("OnButtonSignIn");
    // Closes the popup while the request is still running, which must not cancel it.
    popup->ClosePopUp(false, false);
    // Waits for the sign-in event and not for a state of the popup, since the popup is closed at
    // this point.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return Seen(QFEventID::OnlineSignInSuccess); }));
    // Opening again gives the same popup object, so the outcome reached while it was closed is
    // still there to show.
    EXPECT_EQ(screen.OpenAt<UIPopUpSignIn>(UIPopUpSignIn::kResourcePath), popup);
    EXPECT_EQ(popup->CurrentState(), State::SignedIn);
    EXPECT_EQ(popup->m_txtAccountName->text, "rosa");
}

TEST_F(SignInPopUpTest, CreatingAnAccountTellsATakenNameOrRefusedDetailsAndSignsInANewOne) {
    StartService();
    CreateAccount("kai", "kai-password");
    OpenPopUp();
    struct Case {
        const char* name;
        const char* password;
        const char* term;
    };
    // Each row breaks one thing. The name kai already exists, li comes with a long password so the
    // name is at fault, and lena comes with a short one so the password is.
    for (const Case c : {Case{"kai", "another-password", "SIGNIN_ERROR_NAME_TAKEN"},
                         Case{"li", "long-enough-password", "SIGNIN_ERROR_REFUSED"},
                         Case{"lena", "short", "SIGNIN_ERROR_REFUSED"}}) {
        Type(popup->m_inputName, c.name);
        Type(popup->m_inputPassword, c.password);
        Tap("OnButtonCreateAccount");
        EXPECT_EQ(popup->CurrentState(), State::CreatingAccount);
        Settle();
        EXPECT_EQ(popup->MessageTerm(), c.term) << c.name;
    }
    // The refused attempt above must not have reserved the name, so lena can still be created with
    // a longer password.
    Type(popup->m_inputName, "lena");
    Type(popup->m_inputPassword, "lena-password");
    Tap("OnButtonCreateAccount");
    Settle();
    EXPECT_EQ(popup->CurrentState(), State::SignedIn);
    EXPECT_EQ(popup->m_txtAccountName->text, "lena");
}

TEST_F(SignInPopUpTest, SigningOutEndsBothSessionsAndTheSettingsSayItAtOnce) {
    StartService();
    CreateAccount("omar", "omar-password");
    OpenPopUp();
    // The settings are opened and kept while the sign-in popup is used, so the same label can be
    // read before signing in, after it and after signing out.
    auto* settings = screen.OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->m_txtAccount->text, Translation::Get("SETTING_SIGN_IN"));
    popup = screen.OpenAt<UIPopUpSignIn>(UIPopUpSignIn::kResourcePath);
    Type(popup->m_inputName, "omar");
    Type(popup->m_inputPassword, "omar-password");
    Tap("OnButtonSignIn");
    Settle();
    ASSERT_EQ(popup->CurrentState(), State::SignedIn);
    // The settings were not opened again, so the label must have followed the sign-in by itself.
    EXPECT_EQ(settings->m_txtAccount->text, "omar");

    Tap("OnButtonSignOut");
    EXPECT_EQ(popup->CurrentState(), State::SignedOut);
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_SIGNED_OUT");
    // The provider login and the online session are held separately, and signing out has to end
    // both.
    EXPECT_FALSE(SocialLoginManager::Instance().IsLogged());
    EXPECT_FALSE(OnlineSuite::Instance().IsSignedIn());
    EXPECT_EQ(settings->m_txtAccount->text, Translation::Get("SETTING_SIGN_IN"));
}

TEST_F(SignInPopUpTest, AServiceThatIsDownIsToldAsSuch) {
    StartService();
    OpenPopUp();
    // The address is changed only after the popup has opened, so start-up succeeds and just the
    // login requests meet a port where nothing listens.
    SocialLoginService::Instance().SetAddress("http://127.0.0.1:" +
                                              std::to_string(QuillfenTest::LoopbackServer::ClosedPort()));
    Type(popup->m_inputName, "nobody");
    Type(popup->m_inputPassword, "some-password");
    Tap("OnButtonSignIn");
    Settle();
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_SERVICE_DOWN");
    // The password is typed again because the popup empties that field on each attempt; the name
    // stays.
    Type(popup->m_inputPassword, "some-password");
    Tap("OnButtonCreateAccount");
    Settle();
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_SERVICE_DOWN");
}

TEST_F(SignInPopUpTest, AnOnlineSignInThatNeverAnswersEndsAtTheWaitLimit) {
    // The provider lets the player in; the online service keeps its answer.
    QuillfenTest::LoopbackServer server;
    server.Handle("/social/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"access_token":"t","user_id":"7","name":"ines","expires_in":3600})", "application/json");
    });
    // The handler keeps this request open until the release at the end of the test, so the online
    // sign-in gets no answer while the popup waits.
    server.Handle("/auth/signin", [&server](const httplib::Request&, httplib::Response&) { server.WaitForRelease(); });
    server.Serve("/health", R"({"status":"available"})");
    server.Serve("/config", R"({"version":"1","values":{}})");
    server.Start();
    // Both services point to the same server, and this happens before the popup opens because
    // opening it starts them.
    OnlineSuite::Instance().SetAddress(server.Url());
    SocialLoginService::Instance().SetAddress(server.Url());
    OpenPopUp();
    Type(popup->m_inputName, "ines");
    Type(popup->m_inputPassword, "ines-password");
    Tap("OnButtonSignIn");
    // This message marks the move from the provider to the online service, so the frames counted
    // below begin in the second stage.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return popup->MessageTerm() == "SIGNIN_WAIT_SERVICE"; }));
    // At 60 frames a second the limit is turned into frames, with two more to absorb rounding. A
    // limit of 10 seconds, for example, would give 602 frames.
    const int frames = static_cast<int>(UIPopUpSignIn::kWaitLimit * 60) + 2;
    for (int i = 0; i < frames && popup->CurrentState() == State::SigningIn; ++i) Runtime::Step(1.0f / 60);
    EXPECT_EQ(popup->CurrentState(), State::SignedOut);
    EXPECT_EQ(popup->MessageTerm(), "SIGNIN_ERROR_SERVICE_DOWN");
    // Lets the held handler return before the server is destroyed at the end of the scope.
    server.Release();
}

}  // namespace
