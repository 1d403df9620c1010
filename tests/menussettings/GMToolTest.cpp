/*
 * Tests the in-game config editor, from parsing one typed value up to using the whole tool. The
 * parameterized tests call ApplyEdit directly and check that bad text leaves the field untouched.
 * The fixture then opens the tool on a test screen in debug mode and works it by taps and typed
 * text. Edits reach the live config objects at once, while the debug record is written to its save
 * file when the pop-up closes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "MenuPopUps.h"
#include "data/GameDataFilePath.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/GMManager.h"
#include "ui/UIPopUpSetting.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

// The field starts at 7, so a refused edit is a row whose result is still 7.
struct IntEdit {
    const char* text;
    bool written;
    std::int32_t result;
};

class GMIntegerEditTest : public ::testing::TestWithParam<IntEdit> {};

TEST_P(GMIntegerEditTest, OnlyAWholeNumberIsWritten) {
    std::int32_t field = 7;
    EXPECT_EQ(GMManager::ApplyEdit(field, GetParam().text), GetParam().written);
    EXPECT_EQ(field, GetParam().result);
}

// The whole text has to be a number: a leading space, a trailing letter or a lone minus sign is
// refused. 2147483648 is one more than a 32-bit signed integer can hold, so it is refused and not
// wrapped.
INSTANTIATE_TEST_SUITE_P(Edits, GMIntegerEditTest,
                         ::testing::Values(IntEdit{"12", true, 12}, IntEdit{"12a", false, 7}, IntEdit{"-5", true, -5},
                                           IntEdit{"", false, 7}, IntEdit{" 12", false, 7}, IntEdit{"1.5", false, 7},
                                           IntEdit{"2147483648", false, 7}, IntEdit{"-", false, 7}));

struct FloatEdit {
    const char* text;
    bool written;
    float result;
};

class GMDecimalEditTest : public ::testing::TestWithParam<FloatEdit> {};

TEST_P(GMDecimalEditTest, OnlyAFiniteNumberIsWritten) {
    float field = 4.1f;
    EXPECT_EQ(GMManager::ApplyEdit(field, GetParam().text), GetParam().written);
    EXPECT_FLOAT_EQ(field, GetParam().result);
}

// "nan" and "inf" are spellings that common parsers accept, so they need refusing as not finite;
// 1e39 is beyond the float range, which ends near 3.4e38.
INSTANTIATE_TEST_SUITE_P(Edits, GMDecimalEditTest,
                         ::testing::Values(FloatEdit{"2.5", true, 2.5f}, FloatEdit{"-0.25", true, -0.25f},
                                           FloatEdit{"3", true, 3.0f}, FloatEdit{"2.5x", false, 4.1f},
                                           FloatEdit{"", false, 4.1f}, FloatEdit{"nan", false, 4.1f},
                                           FloatEdit{"inf", false, 4.1f}, FloatEdit{"1e39", false, 4.1f}));

// Compared with exact equality, not a tolerance: showing a value and applying the text again must
// not shift it by even the last bit.
TEST(GMShowTest, AShownDecimalReadsBackAsTheSameValue) {
    for (const float value : {4.1f, 0.1f, 1.5f, 30.0f, 0.85f}) {
        float back = 0;
        ASSERT_TRUE(GMManager::ApplyEdit(back, GMManager::Show(value)));
        EXPECT_EQ(back, value);
    }
}

class GMToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Turned on before the config instance is asked for; the assert below confirms that debug
        // mode took effect, which the rest of the fixture relies on.
        QFGameConfig::DebugSwitch = true;
        screen = std::make_unique<MenusTest::Screen>();
        QFGameConfig::Instance();
        GameManager::Instance().Initialize();
        ASSERT_TRUE(QFGameConfig::Instance().IsDebugMode);
        gm = screen->OpenAt<GMManager>(GMManager::kResourcePath);
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        screen.reset();
        SceneLoader::Shutdown();
        // The switch is static, so it is put back for the tests that run after this one.
        QFGameConfig::DebugSwitch = false;
    }
    // Focuses a field's input and types into it, as a tester at the keyboard.
    void Type(const std::string& field, const std::string& text) {
        InputField* input = gm->InputOf(field);
        ASSERT_NE(input, nullptr) << field;
        // Scrolled to first, as the tester would.
        const auto& rows = gm->RowNames();
        const auto row = std::find(rows.begin(), rows.end(), field) - rows.begin();
        // The row's index times the row height is its distance down the list; taking off 200
        // leaves it that far below the top edge. The step that follows lets the scroll take effect
        // before the tap.
        gm->GetNode().GetComponentInChildren<ScrollRect>()->SetScroll(static_cast<float>(row) * gm->m_rowHeight - 200);
        screen->Step();
        screen->Tap(*input->GetNode().GetComponent<Button>());
        ASSERT_TRUE(input->IsFocused());
        InputFeeder::TypeText(text);
        screen->Step();
    }

    std::unique_ptr<MenusTest::Screen> screen;
    // Not owned: it points to a pop-up of the screen and must not be used once the screen is
    // reset.
    GMManager* gm = nullptr;
};

// Each record has a heading row before its fields: row 0 heads the five debug fields in rows 1 to
// 5, and row 6 heads the remote fields from row 7 on.
TEST_F(GMToolTest, OneRowPerFieldOfBothRecordsInOrder) {
    const auto& rows = gm->RowNames();
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[0], "Debug Config");
    EXPECT_EQ(rows[1], "IsSkipAds");
    EXPECT_EQ(rows[3], "CurrentCountry");
    EXPECT_EQ(rows[5], "IsHideBox");
    EXPECT_EQ(rows[6], "Remote Config");
    EXPECT_EQ(rows[7], "ABSegment");
    EXPECT_EQ(rows.back(), "CoinCollectedRate");
    int remoteFields = 0;
    // Generic because the fields have different types. Counting through the record's own field
    // visitor keeps the expected total right when a remote field is added.
    auto counter = [&remoteFields](const char*, auto&) { ++remoteFields; };
    RemoteConfigDataModel record;
    RemoteConfigDataModel::Fields(record, counter);
    EXPECT_EQ(rows.size(), 2u + 5u + static_cast<std::size_t>(remoteFields));
    EXPECT_EQ(gm->InputOf("CoinRewardedAds")->GetText(), "100");
    EXPECT_EQ(gm->InputOf("PlayerSpeed")->GetText(), "4.1");
    EXPECT_EQ(gm->SwitchOf("IsSkipAds").state->text, "OFF");
}

TEST_F(GMToolTest, AWholeNumberFieldTakesDigitsOnlyAndAppliesAtOnce) {
    // Typing adds to the text already there, so three backspaces first clear "100". The input then
    // drops the "a", leaving 12 as a valid number.
    Type("CoinRewardedAds", "\b\b\b12a");
    EXPECT_EQ(gm->InputOf("CoinRewardedAds")->GetText(), "12");
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRewardedAds, 12);
    Type("PlayerSpeed", "\b\b\b5.25");
    EXPECT_FLOAT_EQ(GameManager::Instance().RemoteConfigData().PlayerSpeed, 5.25f);
    Type("URLPolicy", "https://q.example");
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().URLPolicy, "https://q.example");
}

TEST_F(GMToolTest, ADebugSwitchAppliesAtOnceAndIsStoredOnClose) {
    EXPECT_FALSE(QFGameConfig::Instance().IsSkipAds());
    screen->Tap(*gm->SwitchOf("IsSkipAds").button);
    EXPECT_TRUE(QFGameConfig::Instance().IsSkipAds());
    EXPECT_EQ(gm->SwitchOf("IsSkipAds").state->text, "ON");
    Type("CurrentCountry", "VN");
    // The live config has the new country by now, but the file must not until the pop-up closes.
    EXPECT_FALSE(SaveFile::Load(GameDataFilePath::DEBUG_DATA)->find("\"VN\"") != std::string::npos);
    screen->Tap(*gm->m_btnClosePopUp);
    const auto stored = SaveFile::Load(GameDataFilePath::DEBUG_DATA);
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find("\"IsSkipAds\":true"), std::string::npos) << *stored;
    EXPECT_NE(stored->find("\"CurrentCountry\":\"VN\""), std::string::npos) << *stored;

    // The next start in debug mode reads it back.
    gm = nullptr;
    screen.reset();
    SceneLoader::Shutdown();
    QFGameConfig::DebugSwitch = true;
    EXPECT_TRUE(QFGameConfig::Instance().DebugConfig.IsSkipAds);
    EXPECT_EQ(QFGameConfig::Instance().DebugConfig.CurrentCountry, "VN");
}

TEST_F(GMToolTest, TheSettingsShowTheGMButtonInDebugModeAndItOpensTheTool) {
    // SetUp left the tool open, so it is closed first; otherwise it would already be showing
    // before the button is tapped.
    gm->ClosePopUp(false, false);
    auto* settings = screen->OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    Button* button = MenusTest::FindButton(settings->GetNode(), "OnButtonGMTool");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetNode().ActiveInHierarchy());
    screen->Tap(*button);
    // Comparing with the old pointer also shows that the manager brings back the same pop-up
    // object and does not build a second one.
    EXPECT_EQ(screen->manager->NewestShowingPopUp(), gm);
}

}  // namespace
