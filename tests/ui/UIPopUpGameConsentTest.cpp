/*
 * Opens the consent popup through the popup manager and answers it by tap, or tries to dodge it
 * with the back key. The fixture opens the popup and hooks its start callback before each test, so
 * the tests begin with the question on screen. An answer has to leave three traces: a stored
 * preference, one start of the game, and a hidden popup with no background.
 */
#include <gtest/gtest.h>

#include "PopUpTestScreen.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpGameConsent.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

class UIPopUpGameConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        consent = dynamic_cast<UIPopUpGameConsent*>(screen.manager->CreatePopUp(
            UIPopUpGameConsent::kResourcePath, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true));
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(consent, nullptr);
        consent->StartGame = [this] { ++starts; };
        // Thirty steps are about 0.5 s, enough for the 0.4 s opening animation to end before a
        // tap.
        screen.Step(30);
    }
    void TearDown() override { SceneLoader::Shutdown(); }

    PopUpTest::Screen screen;
    UIPopUpGameConsent* consent = nullptr;
    int starts = 0;
};

TEST_F(UIPopUpGameConsentTest, ShowsItsQuestionInTheCurrentLanguage) {
    EXPECT_EQ(consent->GetNode().GetName(), "UI_Popup_GameConsent");
    EXPECT_EQ(consent->m_txtTitle->text, "Your data, your choice");
    EXPECT_FALSE(consent->m_txtDescription->text.empty());
    EXPECT_EQ(consent->m_btnAccept->actionName, "OnButtonAccept");
    EXPECT_EQ(consent->m_btnDecline->actionName, "OnButtonDecline");
}

struct Choice {
    bool accept;
    // The exact string expected under USER_ADS_CONSENT: "1" after accepting, "0" after declining.
    const char* stored;
};

class UIPopUpGameConsentChoiceTest : public UIPopUpGameConsentTest,
                                     public ::testing::WithParamInterface<Choice> {};

TEST_P(UIPopUpGameConsentChoiceTest, AChoiceIsStoredAndStartsTheGameOnce) {
    screen.Tap(GetParam().accept ? *consent->m_btnAccept : *consent->m_btnDecline);
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::USER_ADS_CONSENT), GetParam().stored);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(consent->IsShowing());
    EXPECT_FALSE(screen.manager->IsBlackBackgroundShowing());
    // A hidden popup's handler called again (a stale tap) starts nothing more.
    consent->OnButtonAccept();
    EXPECT_EQ(starts, 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, UIPopUpGameConsentChoiceTest,
                         ::testing::Values(Choice{true, "1"}, Choice{false, "0"}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return std::string(info.param.accept ? "Accept" : "Decline");
                         });

TEST_F(UIPopUpGameConsentTest, TheBackKeyDoesNotSkipTheQuestion) {
    screen.PressBack();
    screen.PressBack();
    EXPECT_TRUE(consent->IsShowing());
    EXPECT_FALSE(PreferenceStore::HasKey(QFPlayerPrefsDefine::USER_ADS_CONSENT));
    EXPECT_EQ(starts, 0);
    // The popup's back entry survives both presses instead of being used up, and goes only with
    // the answer below.
    EXPECT_EQ(GameManager::Instance().ButtonBackActionCount(), 1u);
    screen.Tap(*consent->m_btnDecline);
    EXPECT_EQ(GameManager::Instance().ButtonBackActionCount(), 0u);
}

}  // namespace
