/*
 * Checks the settings popup through taps on its real buttons. The three switches share one
 * parameterised test that compares the manager in force, the label and the stored preference, then
 * restarts and looks again. The fixture tests open the popup once and cover the effects on audio
 * and haptics, the language page and the hidden GM button. Popups belong to the scene, so a
 * pointer to one must be fetched again after it is closed or after a restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MenuPopUps.h"
#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/Haptics.h"
#include "platform/services/Translation.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpSettingItem.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

// A restart as the player sees it: every manager and screen gone, preferences read from disk.
void Restart() {
    // Managers and screens go first, so that none of them still holds old values when the
    // preferences and then the translations are read again.
    SceneLoader::Shutdown();
    PreferenceStore::Reload();
    Translation::Reload();
}

// One on/off switch. The item is a pointer to member because the popup is built anew after the
// restart, and inForce asks the manager itself, not the label.
struct SwitchCase {
    const char* name;
    const char* action;
    const char* key;
    UIPopUpSettingItem* UIPopUpSetting::*item;
    std::function<bool()> inForce;
};

// The lambdas fetch their manager only when called, so building this table at program start
// creates none.
const SwitchCase kSwitches[] = {
    {"Music", "OnButtonMusic", QFPlayerPrefsDefine::MUSIC_STATUS, &UIPopUpSetting::m_itemMusic,
     [] { return SoundManager::Instance().IsMusicOn(); }},
    {"Sound", "OnButtonSound", QFPlayerPrefsDefine::SOUND_STATUS, &UIPopUpSetting::m_itemSound,
     [] { return SoundManager::Instance().IsSoundOn(); }},
    {"Vibration", "OnButtonVibration", QFPlayerPrefsDefine::VIBRATION_STATUS, &UIPopUpSetting::m_itemVibration,
     [] { return GameManager::Instance().IsVibration(); }},
};

class SettingSwitchTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    void TearDown() override { SceneLoader::Shutdown(); }
};

TEST_P(SettingSwitchTest, ASwitchAppliesAtOnceAndReadsBackAfterARestart) {
    const SwitchCase& c = GetParam();
    {
        // The inner block ends this screen's life before Restart, which stands in for leaving the
        // game.
        MenusTest::Screen screen;
        GameManager::Instance().Initialize();
        auto* popup = screen.OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
        ASSERT_NE(popup, nullptr);
        UIPopUpSettingItem* item = popup->*c.item;
        EXPECT_EQ(item->m_txtStatus->text, "ON");
        screen.Tap(*MenusTest::FindButton(popup->GetNode(), c.action));
        EXPECT_FALSE(c.inForce());
        EXPECT_EQ(item->m_txtStatus->text, "OFF");
        // The fallback passed is 1, so a 0 can only have been stored by the tap.
        EXPECT_EQ(PreferenceStore::GetInt(c.key, 1), 0);
        screen.Tap(*MenusTest::FindButton(popup->GetNode(), c.action));
        EXPECT_TRUE(c.inForce());
        // The third tap leaves the switch off. On is the starting state, so only an off setting
        // can show after the restart that it was really saved.
        screen.Tap(*MenusTest::FindButton(popup->GetNode(), c.action));
        popup->ClosePopUp(false, false);
    }
    Restart();
    MenusTest::Screen screen;
    GameManager::Instance().Initialize();
    EXPECT_FALSE(c.inForce());
    auto* popup = screen.OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    // The label must agree with the manager from the first opening, without a tap.
    EXPECT_EQ((popup->*c.item)->m_txtStatus->text, "OFF");
    EXPECT_FALSE((popup->*c.item)->Status());
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

class SettingPopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<MenusTest::Screen>();
        GameManager::Instance().Initialize();
        popup = screen->OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use popup
        // without checking it.
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        // The screen goes before the scene loader is shut down.
        screen.reset();
        SceneLoader::Shutdown();
    }
    Button* Find(const std::string& name) const { return MenusTest::FindButton(popup->GetNode(), name); }

    std::unique_ptr<MenusTest::Screen> screen;
    // Not owned: the scene deletes it, so tests that close it or restart assign a new one.
    UIPopUpSetting* popup = nullptr;
};

TEST_F(SettingPopUpTest, MusicOffSilencesTheSongChannelAtOnce) {
    // The same channel group is kept through all the taps, so its volume has to change in place
    // and not by building a new group.
    ChannelGroup* group = SoundManager::Instance().GetChannelGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->GetVolume(), 1.0f);
    screen->Tap(*Find("OnButtonMusic"));
    EXPECT_FLOAT_EQ(group->GetVolume(), 0.0f);
    screen->Tap(*Find("OnButtonMusic"));
    EXPECT_FLOAT_EQ(group->GetVolume(), 1.0f);
}

TEST_F(SettingPopUpTest, VibrationOffStopsThePulses) {
    screen->Tap(*Find("OnButtonVibration"));
    // Counted after the tap that switches vibration off, so only the trigger below could raise it.
    const int pulses = Haptics::PulseCount();
    GameManager::Instance().OnTriggerVibration();
    EXPECT_EQ(Haptics::PulseCount(), pulses);
    // Coming back on gives one pulse, so the player feels the choice.
    screen->Tap(*Find("OnButtonVibration"));
    EXPECT_EQ(Haptics::PulseCount(), pulses + 1);
}

TEST_F(SettingPopUpTest, ReopeningAfterTheLanguagePageShowsTheSettingsPage) {
    screen->Tap(*Find("OnButtonLanguage"));
    EXPECT_TRUE(popup->m_isShowLanguage);
    EXPECT_TRUE(popup->m_objLanguage->ActiveInHierarchy());
    EXPECT_FALSE(popup->m_objSetting->ActiveInHierarchy());
    // Closed while the language page is still up, so the next opening has a page to reset.
    popup->ClosePopUp(false, false);
    screen->Step();
    popup = screen->OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    EXPECT_FALSE(popup->m_isShowLanguage);
    EXPECT_TRUE(popup->m_objSetting->ActiveInHierarchy());
    EXPECT_FALSE(popup->m_objLanguage->ActiveInHierarchy());
}

TEST_F(SettingPopUpTest, AChosenLanguageRelabelsAtOnceAndStaysAfterARestart) {
    // The first entry of m_terms is the label followed here to see the texts change.
    ASSERT_EQ(popup->m_terms.front().first->text, "Settings");
    screen->Tap(*Find("OnButtonLanguage"));
    screen->Tap(*Find("Language_fr"));
    EXPECT_EQ(Translation::CurrentLanguage(), "fr");
    EXPECT_EQ(popup->m_terms.front().first->text, "Paramètres");
    EXPECT_EQ(popup->m_itemSound->m_txtStatus->text, Translation::Get("ON"));
    EXPECT_EQ(popup->m_txtLanguage->text, "Français");
    // Choosing a language also leads back to the settings page.
    EXPECT_FALSE(popup->m_isShowLanguage);

    // The restart destroys the popup, so the pointer is cleared before it can dangle.
    popup = nullptr;
    screen.reset();
    Restart();
    screen = std::make_unique<MenusTest::Screen>();
    // Read before any popup is open, so the language comes from the stored choice and not from the
    // settings page.
    EXPECT_EQ(Translation::CurrentLanguage(), "fr");
    popup = screen->OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    EXPECT_EQ(popup->m_terms.front().first->text, "Paramètres");
}

TEST_F(SettingPopUpTest, TheGMToolButtonIsHiddenOutsideDebugMode) {
    // The search includes hidden buttons, so the button has to exist and only be switched off.
    Button* gm = Find("OnButtonGMTool");
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->GetNode().ActiveInHierarchy());
}

}  // namespace
