/*
 * Exercises the achievements popup from its sort order to its drawn pixels: what a claim does to
 * coins and rows, how the panel fits each tab, and how the home screen opens it. The sort test
 * hands records and a progress function straight to SortForDisplay, while the others run on a
 * fixture that prepares the profile, the popup templates and an empty scene. Three of those log
 * achievements in the engine before they open the popup, because its opening tab and its rows
 * depend on what is unlocked and unclaimed by then. After that they step frames and read the
 * popup's rows, labels and rectangles.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "achievements/AchievementManager.h"
#include "app/GameWindow.h"
#include "data/ProfileManager.h"
#include "platform/services/PngImage.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/HomeSceneBuilder.h"
#include "scenes/PopUpTemplates.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"
#include "ui/PopUpTestScreen.h"
#include "ui/UIPopUpAchievement.h"

namespace {

using namespace Quillfen;
using Achievement::AchievementDataModel;

// Sets just the id and the two flags and leaves the other fields at their defaults, so the
// expected order rests on these, the progress function and the input order.
AchievementDataModel Record(const char* id, bool unlocked, bool claimed) {
    AchievementDataModel r;
    r.ID = id;
    r.IsUnlocked = unlocked;
    r.IsClaimed = claimed;
    return r;
}

TEST(UIPopUpAchievementOrderTest, ReadyToClaimFirstThenByProgressClaimedLast) {
    const std::vector<AchievementDataModel> records = {
        Record("claimed", true, true), Record("low", false, false), Record("ready_a", true, false),
        Record("high", false, false),  Record("ready_b", true, false), Record("none", false, false),
    };
    const std::map<std::string, float> progress = {{"low", 0.2f}, {"high", 0.8f}, {"none", 0.0f}};
    // An id missing from the map reports 1, which suits the unlocked records. The claimed one
    // therefore has full progress too, and only its flag can send it to the end.
    const auto sorted = UIPopUpAchievement::SortForDisplay(records, [&](const std::string& id) {
        return progress.contains(id) ? progress.at(id) : 1.0f;
    });
    std::vector<std::string> ids;
    for (const auto& r : sorted) ids.push_back(r.ID);
    // The two ready records tie at 1 and keep their input order, the locked ones follow at 0.8,
    // 0.2 and 0, and the claimed one drops from first to last.
    EXPECT_EQ(ids, (std::vector<std::string>{"ready_a", "ready_b", "high", "low", "none", "claimed"}));
}

class UIPopUpAchievementTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The hook goes in before Initialize() below. TearDown clears ProfileManager's static
        // pointer again, so that it does not carry over into later tests of the same process.
        AchievementManager::InstallProfileHook();
        PopUpTemplates::RegisterAll();
        QFSceneManager::Instance();
        LoadTestScene(1, [](Platform::Scene&) {});
        ProfileManager::Instance().Initialize();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        ProfileManager::AchievementManagerInitialize = nullptr;
    }
    // Returns null if the popup could not be made or has another type, so callers assert on the
    // result before using it. The two frames let the new popup run before its rows are read.
    UIPopUpAchievement* Open(PopUpTest::Screen& screen) {
        auto* popup = dynamic_cast<UIPopUpAchievement*>(screen.manager->CreatePopUp(
            UIPopUpAchievement::kResourcePath, PopUpAppearType::None, 0.4f, {}, true, true));
        PopUpTest::Screen::Step(2);
        return popup;
    }
    // Lists ids in row order and skips rows that are inactive, themselves or through a parent.
    // Rows not needed by the current tab thus don't count.
    static std::vector<std::string> Shown(const UIPopUpAchievement& popup) {
        std::vector<std::string> ids;
        for (const auto& row : popup.m_rows)
            if (row.node->ActiveInHierarchy()) ids.push_back(row.achievementID);
        return ids;
    }
};

TEST_F(UIPopUpAchievementTest, AClaimPaysOnceCountsTheCoinsUpAndMovesTheRowLast) {
    auto& engine = AchievementManager::Instance();
    engine.LogAchievement(AchievementID::PLAY_SONG, 1, true);
    engine.LogAchievement(AchievementID::REVIVE, 1, true);
    PopUpTest::Screen screen;
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CurrentTab(), AchievementTag::Once) << "opens where something waits";
    auto shown = Shown(*popup);
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2),
              (std::vector<std::string>{"first_song", "revive_1"}));
    // Refers to the slot at index 0, not to one achievement. After the claim revive_1 stands
    // there, so the later checks go by id and by index 10.
    const auto& first = popup->m_rows[0];
    EXPECT_TRUE(first.claim->GetNode().ActiveInHierarchy());
    EXPECT_EQ(first.progressText->text, "1/1");
    EXPECT_EQ(first.reward->text, "+50");
    EXPECT_FALSE(popup->m_rows[2].claim->GetNode().ActiveInHierarchy()) << "locked: nothing to claim";
    EXPECT_EQ(popup->m_rows[2].progressText->text, "1/10");

    const int before = ProfileManager::Instance().Coin();
    PopUpTest::Screen::Tap(*first.claim);
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 50);
    // The profile holds all 50 new coins at once while the displayed total still trails. This has
    // to be read before the 60 frames below let the count finish.
    EXPECT_LT(popup->DisplayedCoins(), before + 50) << "the total counts up";
    PopUpTest::Screen::Step(60);
    EXPECT_EQ(popup->DisplayedCoins(), before + 50);
    EXPECT_EQ(popup->m_txtCoin->text, std::to_string(before + 50));
    shown = Shown(*popup);
    EXPECT_EQ(shown.front(), "revive_1");
    EXPECT_EQ(shown.back(), "first_song");
    EXPECT_TRUE(popup->m_rows[10].claimed->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(popup->m_rows[10].claim->GetNode().ActiveInHierarchy());
    // The claim button of this row is hidden, so the handler is called directly: the second
    // payment must be refused by the claim itself, not just by the missing button.
    popup->OnButtonClaim(10);  // a claimed row pays nothing
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 50);

    PopUpTest::Screen::Tap(*popup->m_btnTabDaily);
    EXPECT_EQ(popup->CurrentTab(), AchievementTag::Daily);
    EXPECT_EQ(Shown(*popup).size(), 4u);
}

// Each tab's panel is as tall as its rows need, and the line under the rows says when the daily
// ones start over or how many milestones are claimed; the close button stays below it.
TEST_F(UIPopUpAchievementTest, ThePanelFitsTheTabAndItsFooterSitsUnderTheLastRow) {
    auto& engine = AchievementManager::Instance();
    engine.LogAchievement(AchievementID::PLAY_SONG, 1, true);
    // Claimed through the engine before the popup exists, so the popup opens with one milestone of
    // eleven already done, as its footer must say.
    engine.ClaimAchievement(engine.GetAchievement("first_song")->Data());
    PopUpTest::Screen screen;
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->m_panelFrame, nullptr);
    // World y grows upwards: the minimum is the lower edge and the maximum the upper one, so
    // "below" means a smaller y in the checks that follow.
    const auto bottomOf = [](const Platform::Node& node) {
        return node.GetComponent<Platform::RectTransform>()->GetWorldMin().y;
    };
    const auto topOf = [](const Platform::Node& node) {
        return node.GetComponent<Platform::RectTransform>()->GetWorldMax().y;
    };
    struct Tab {
        Platform::Button* button;
        std::size_t rows;
        std::string footer;
    };
    float dailyHeight = 0, onceHeight = 0;
    for (const Tab& tab : {Tab{popup->m_btnTabDaily, 4, "Daily goals start over tomorrow"},
                           Tab{popup->m_btnTabOnce, 11, "Claimed 1/11"}}) {
        PopUpTest::Screen::Tap(*tab.button);
        // Must stop the test on a mismatch, since rows - 1 is used as the index of the last
        // visible row below.
        ASSERT_EQ(Shown(*popup).size(), tab.rows);
        EXPECT_EQ(popup->m_txtFooter->text, tab.footer);
        const Platform::Node& footer = popup->m_txtFooter->GetNode();
        // The footer has to start under the last row, but less than 40 units under it. With a row
        // ending at y 300, its top must lie between 260 and 300.
        EXPECT_LT(topOf(footer), bottomOf(*popup->m_rows[tab.rows - 1].node)) << tab.footer;
        EXPECT_GT(topOf(footer), bottomOf(*popup->m_rows[tab.rows - 1].node) - 40) << tab.footer;
        EXPECT_LT(topOf(popup->m_btnClosePopUp->GetNode()), bottomOf(footer)) << tab.footer;
        EXPECT_GT(bottomOf(popup->m_btnClosePopUp->GetNode()), popup->m_panelFrame->GetWorldMin().y) << tab.footer;
        (tab.rows == 4 ? dailyHeight : onceHeight) = popup->m_panelFrame->GetSize().y;
    }
    // Eleven rows against four leaves seven; at 90 units each, the taller panel must exceed the
    // other by more than 630.
    EXPECT_LT(dailyHeight, onceHeight - 7 * 90) << "seven rows fewer, seven rows shorter";
}

TEST_F(UIPopUpAchievementTest, TheHomeScreensButtonOpensThePopup) {
    LoadTestScene(1, [](Platform::Scene& scene) { Corvala::HomeSceneBuilder::Build(scene); });
    PopUpTest::Screen::Step(2);
    Platform::Button* button = nullptr;
    // Searches every root of the active scene by action name, so the test does not depend on where
    // the button sits in the tree. If several matched, the last would be used.
    for (Platform::Node* root : Platform::SceneLoader::ActiveScene()->RootNodes())
        for (auto* b : root->GetComponentsInChildren<Platform::Button>())
            if (b->actionName == "OnButtonAchievement") button = b;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Click());
    PopUpTest::Screen::Step(30);
    ASSERT_NE(UIPopUpManager::Instance(), nullptr);
    auto* shown = dynamic_cast<UIPopUpAchievement*>(UIPopUpManager::Instance()->NewestShowingPopUp());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShowing());
}

// The popup as the player sees it, in a 540 x 960 window; the picture is kept for a look.
TEST_F(UIPopUpAchievementTest, ThePopupDrawsItsRowsWithAClaimButton) {
    auto& engine = AchievementManager::Instance();
    engine.LogAchievement(AchievementID::PLAY_SONG, 3, false);
    engine.LogAchievement(AchievementID::DAILY_PLAY_SONG, 3, false);
    engine.LogAchievement(AchievementID::GET_STAR, 4, false);
    // With the song milestone claimed and a daily goal still waiting, the popup opens on the daily
    // tab with a claimable row on top, the one sampled below.
    engine.ClaimAchievement(engine.GetAchievement("first_song")->Data());
    App::GameWindow game;
    App::GameWindow::Options options;
    options.window.offscreen = true;
    options.fixedFrameTime = 1.0f / 60;
    // 40 frames of 1/60 s make about 0.67 s, enough to pass the screenshot's 0.5 s mark near frame
    // 30. A limit below that would end the run without a picture.
    options.maxFrames = 40;
    ASSERT_EQ(game.Open(options).status, Platform::Window::OpenStatus::Opened);
    game.clearColor = Platform::Color::White();
    Platform::Screen::SetSize(540, 960);
    PopUpTest::Screen screen(540, 960);
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CurrentTab(), AchievementTag::Daily);
    const std::string path = (Platform::DataFolder::Path() / "popup-achievement.png").string();
    game.RequestScreenshot(path, 0.5);
    ASSERT_TRUE(game.Run({}).screenshotTaken);
    // Skipped when the variable is unset. Overwriting lets repeated runs use one folder; that
    // folder must exist, because this form of copy_file throws on failure.
    if (const char* keep = std::getenv("QF_KEEP_SCREENSHOTS")) std::filesystem::copy_file(
        path, std::filesystem::path(keep) / "popup-achievement.png", std::filesystem::copy_options::overwrite_existing);
    const auto bytes = Platform::AtomicFile::Read(path);
    ASSERT_TRUE(bytes);
    const auto picture = Platform::PngImage::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(picture);
    // The first row's claim button shows in the bright colour (sampled beside its label).
    const auto* rect = popup->m_rows[0].claim->GetNode().GetComponent<Platform::RectTransform>();
    const Platform::Vector2 centre = (rect->GetWorldMin() + rect->GetWorldMax()) / 2;
    // World y counts from the bottom and picture rows from the top, so y is flipped: in a picture
    // 960 high, a centre at 700 is row 259. This works because the screen and the picture share
    // one size, making a world unit a pixel.
    const int x = static_cast<int>(rect->GetWorldMin().x) + 6, y = picture->Height - 1 - static_cast<int>(centre.y);
    const std::uint8_t* p = &picture->Pixels[(static_cast<std::size_t>(y) * picture->Width + x) * 4];
    EXPECT_GT(p[0], 200) << x << "," << y;
    // The window is cleared to white, whose second channel is 255, so a popup that was not drawn
    // fails here even though it passes the check above.
    EXPECT_LT(p[1], 140);
}

}  // namespace
