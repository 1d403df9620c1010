// The home screen's song list: rows by price and ownership, unlocking by coins and by ad,
// favourites, tabs and their scroll positions, impressions, and bad catalogue or price input.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Text.h"
#include "scenes/HomeSceneBuilder.h"
#include "support/LevelFixture.h"
#include "ui/DoubleBackToLeave.h"
#include "ui/SongRowRule.h"
#include "ui/UIMenuHomeController.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpManager.h"
#include "ui/UISongList.h"
#include "ui/UISongListItem.h"
#include "ui/UIUserController.h"
#include "ui/UiSongListSlideTop.h"
#include "core/EventDispatcher.h"
#include "platform/ui/RectTransform.h"

using namespace Quillfen;
using Platform::SceneLoader;

namespace {

constexpr int kHome = static_cast<int>(SceneID::MenuHome);

// Builds a catalogue entry whose texts derive from its id, so that rows can be told apart by what
// they show: id 2 gives "Song 2", "song_2" and "Band 2". Fields not set here, such as ThemesID,
// keep their defaults.
SongDataModel Song(std::int32_t id, PriceType type, std::int32_t price, std::vector<SongTag> tags = {}) {
    SongDataModel s;
    s.ID = id;
    s.Name = "Song " + std::to_string(id);
    s.SongNameDownload = "song_" + std::to_string(id);
    s.Author = "Band " + std::to_string(id);
    s.Price = {static_cast<std::int32_t>(type), price};
    s.Tags = std::move(tags);
    return s;
}

// SetUp prepares the managers, the configuration and a small catalogue but does not open the home
// screen. A test first changes what it needs and then calls Open, which builds the screen and sets
// list. Row, Scroller and list can be used from then on, not before.
class SongListTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Platform::Screen::SetSize(1080, 1920);
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        Platform::Log::SetSink([this](Platform::Log::Level, std::string_view m) { log.emplace_back(m); });
        // The two tags give the tab order the tests count on: 0 all songs, 1 favourites, 2 Hot, 3
        // Rock, then my songs. The daily reward is off so that no popup opens over the list
        // unasked.
        Config().MenuHomeListSongTag = "Hot_Rock";
        Config().CoinToUnlockSong = 50;
        Config().PopupDailyReward = false;
        // Covers the row states: songs 1 and 4 are free, 2 costs coins, 3 is unlocked by ad. In
        // the list of all songs the row index is the id minus one.
        Catalogue({Song(1, PriceType::Free, 0, {SongTag::Hot}), Song(2, PriceType::Coin, 300, {SongTag::Rock}),
                   Song(3, PriceType::Ads, 0, {SongTag::Hot, SongTag::Jazz}), Song(4, PriceType::Free, 0)});
    }
    void TearDown() override {
        // The sink captured this fixture, so it is cleared before anything is torn down.
        Platform::Log::SetSink({});
        SceneFixture::TearDown();
    }
    // Returns the live configuration, so a change made before Open is what the new screen reads.
    static RemoteConfigDataModel& Config() { return GameManager::Instance().RemoteConfigData(); }
    static void Catalogue(std::vector<SongDataModel> songs) { GameManager::Instance().ListSong.ListSong = std::move(songs); }
    // Runs frames of 1/60 second until the time is covered. The 1e-9 keeps rounding in the running
    // sum from adding a frame: Step(0.05) runs three, at t = 0, 1/60 and 2/60, and stops at 3/60.
    static void Step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) Platform::Runtime::Step(1.0f / 60);
    }
    // Loads the home scene, runs it for 0.2 seconds (12 frames) and points list at the new
    // component. A test may call it twice to stand for leaving and coming back; row pointers taken
    // before the second call belong to the earlier screen and must be fetched again.
    UISongList& Open() {
        LoadTestScene(kHome, Corvala::HomeSceneBuilder::Build);
        Step(0.2);
        list = SceneLoader::ActiveScene()->FindNode("HomeCanvas")->GetComponent<UISongList>();
        return *list;
    }
    Platform::RecyclingListView& Scroller() const { return *list->m_scroller; }
    // Takes an index into the data, not a place on the screen. The result can be null, as inSight
    // further down allows for, and the cast passes a null on, so bring a far row into view before
    // using it.
    UISongListItem* Row(int index) const {
        return static_cast<UISongListItem*>(Scroller().GetCellAtDataIndex(index));
    }
    // A node under a hidden parent counts as hidden, and so does a null pointer.
    static bool Shown(const Platform::Node* node) { return node != nullptr && node->ActiveInHierarchy(); }
    // Counts what the tracking manager holds at the moment, not what came since the last call. A
    // test about a stretch of time takes a count first and subtracts it.
    static int Logged(const std::string& name) {
        const auto& events = TrackingManager::Instance().LoggedEvents();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.Name == name; }));
    }
    static std::vector<std::int32_t> Ids(const UISongList& l) {
        std::vector<std::int32_t> ids;
        for (const auto& s : l.Songs()) ids.push_back(s.ID);
        return ids;
    }
    // Matches text anywhere inside a message, so a test need not repeat the whole line.
    bool LogHas(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // The profile as the next start reads it from its file.
    static ProfileManager& Reloaded() {
        // Closes the scene, so list and the row pointers must not be used after this call. The
        // reference returned is the same singleton as before, initialised a second time.
        SceneLoader::Shutdown();
        Platform::Runtime::Step(1.0f / 60);
        ProfileManager::Instance().Initialize();
        return ProfileManager::Instance();
    }

    UISongList* list = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST(SongRowRuleTest, ControlsByPriceAndOwnership) {
    // The fields up to coinSub are input, coinSub being the configured unlock amount; those from
    // play on are the expected controls and amounts.
    struct Case {
        const char* what;
        PriceType type;
        std::int32_t price;
        bool owned;
        std::int32_t coinSub;
        bool play, ads, coin, coinSubShown, forSale;
        std::int32_t coinPrice, coinSubPrice;
    };
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    // Ownership wins over the price type. A refused coin price, such as -5, removes the coin
    // button and the for-sale state together, while a bad unlock amount takes away the coin
    // alternative and leaves the ad. A coin price of 0 is still valid and keeps its button.
    const Case cases[] = {
        {"free", PriceType::Free, 0, true, 50, true, false, false, false, true, 0, 0},
        {"owned coin song", PriceType::Coin, 300, true, 50, true, false, false, false, true, 0, 0},
        {"ad-priced, no coin price", PriceType::Ads, 0, false, 0, false, true, false, false, true, 0, 0},
        {"ad-priced with a coin price", PriceType::Ads, 0, false, 50, false, true, false, true, true, 0, 50},
        {"no price type: unlock by ad", PriceType::None, 0, false, 50, false, true, false, true, true, 0, 50},
        {"coin-priced", PriceType::Coin, 300, false, 50, false, false, true, false, true, 300, 0},
        {"coin price 0", PriceType::Coin, 0, false, 50, false, false, true, false, true, 0, 0},
        {"negative price", PriceType::Coin, -5, false, 50, false, false, false, false, false, 0, 0},
        {"absurd price", PriceType::Coin, huge, false, 50, false, false, false, false, false, 0, 0},
        {"price just at the limit", PriceType::Coin, SongRowRule::MaxPrice, false, 50, false, false, true, false, true,
         SongRowRule::MaxPrice, 0},
        {"negative unlock amount", PriceType::Ads, 0, false, -50, false, true, false, false, true, 0, 0},
        {"absurd unlock amount", PriceType::Ads, 0, false, huge, false, true, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        const SongRowControls r = SongRowRule::For(Song(9, c.type, c.price), c.owned, c.coinSub);
        EXPECT_EQ(r.play, c.play) << c.what;
        // The favourite control goes with ownership alone, so it is compared with the input and
        // needs no column in the table.
        EXPECT_EQ(r.favourite, c.owned) << c.what;
        EXPECT_EQ(r.ads, c.ads) << c.what;
        EXPECT_EQ(r.coin, c.coin) << c.what;
        EXPECT_EQ(r.coinSub, c.coinSubShown) << c.what;
        EXPECT_EQ(r.forSale, c.forSale) << c.what;
        EXPECT_EQ(r.coinPrice, c.coinPrice) << c.what;
        EXPECT_EQ(r.coinSubPrice, c.coinSubPrice) << c.what;
    }
}

TEST_F(SongListTest, RowsShowTheControlsOfTheirState) {
    Open();
    ASSERT_EQ(Ids(*list), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Nothing in this test buys song 1: being free is enough for the play and favourite controls.
    const UISongListItem* free = Row(0);
    EXPECT_TRUE(Shown(free->m_btnPlay));
    EXPECT_TRUE(Shown(&free->m_imgFavorite->GetNode()));
    EXPECT_FALSE(Shown(free->m_btnAds) || Shown(free->m_btnCoin) || Shown(free->m_btnCoinSub));
    const UISongListItem* coin = Row(1);
    EXPECT_TRUE(Shown(coin->m_btnCoin));
    EXPECT_EQ(coin->m_txtPriceCoin->text, "300");
    EXPECT_FALSE(Shown(coin->m_btnPlay) || Shown(coin->m_btnAds) || Shown(coin->m_btnCoinSub));
    EXPECT_FALSE(Shown(&coin->m_imgFavorite->GetNode()));
    const UISongListItem* ads = Row(2);
    EXPECT_TRUE(Shown(ads->m_btnAds));
    EXPECT_TRUE(Shown(ads->m_btnCoinSub));
    // The 50 is CoinToUnlockSong from SetUp; the song's own price is 0.
    EXPECT_EQ(ads->m_txtCoinSub->text, "50");
    EXPECT_EQ(free->m_txtName->text, "Song 1");
    EXPECT_EQ(free->m_txtAuthor->text, "Band 1");
    // Every button names its handler.
    for (auto* button : SceneLoader::ActiveScene()->FindNode("HomeCanvas")->GetComponentsInChildren<Platform::Button>(true))
        EXPECT_EQ(button->actionName.rfind("On", 0), 0u) << button->GetNode().GetName();
}

TEST_F(SongListTest, BuyingWithCoinsTakesThePriceAndStaysBoughtAfterARestart) {
    // Coin with an argument sets the purse, and without one it reads it.
    ProfileManager::Instance().Coin(500);
    Open();
    Row(1)->OnButtonBuyCoin();
    // 500 - 300 = 200.
    EXPECT_EQ(ProfileManager::Instance().Coin(), 200);
    EXPECT_EQ(Logged("coin_to_unlock_song"), 1);
    EXPECT_EQ(Logged("song_start"), 1) << "the bought song starts";
    EXPECT_EQ(GameManager::Instance().CurrentSong.ID, 2);
    ProfileManager& again = Reloaded();
    EXPECT_EQ(again.Coin(), 200);
    // Asks with a newly built song, not the catalogue's entry. It is coin-priced, so it can count
    // as owned through the purchase but not through its price.
    EXPECT_TRUE(again.IsOwnSong(Song(2, PriceType::Coin, 300)));
}

TEST_F(SongListTest, TooFewCoinsOpensTheShopAndChangesNothing) {
    ProfileManager::Instance().Coin(100);
    Open();
    // 100 is less than the price of 300, so the purse, the ownership and the current play all have
    // to stay as they were.
    Row(1)->OnButtonBuyCoin();
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100);
    EXPECT_FALSE(ProfileManager::Instance().IsOwnSong(Song(2, PriceType::Coin, 300)));
    ASSERT_NE(UIPopUpManager::Instance()->NewestShowingPopUp(), nullptr) << "the shop was asked for";
    EXPECT_EQ(UIPopUpManager::Instance()->NewestShowingPopUp()->GetNode().GetName(), "UI_PopUp_Shop");
    EXPECT_EQ(Logged("song_start"), 0);
    // The configured 50 is affordable: the ad-priced song is bought with it.
    Row(2)->OnButtonBuyCoinSub();
    // 100 - 50 = 50. The handler is called directly, so the shop popup that is still showing does
    // not stand in the way.
    EXPECT_EQ(ProfileManager::Instance().Coin(), 50);
    EXPECT_TRUE(ProfileManager::Instance().IsOwnSong(Song(3, PriceType::Ads, 0)));
}

TEST_F(SongListTest, AWrongPriceIsRefusedAndTheSongIsNotForSale) {
    Catalogue({Song(7, PriceType::Coin, -40), Song(8, PriceType::Coin, 2000000000)});
    ProfileManager::Instance().Coin(100);
    Open();
    for (int i = 0; i < 2; ++i) {
        UISongListItem* row = Row(i);
        EXPECT_FALSE(Shown(row->m_btnCoin));
        EXPECT_TRUE(Shown(row->m_objNotForSale));
        // The button is hidden, but the handler is called all the same: it has to refuse the price
        // by itself. Subtracting -40 from 100 would otherwise leave 140.
        row->OnButtonBuyCoin();
    }
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100) << "a negative price never pays the player";
    EXPECT_TRUE(LogHas("song 7 (Song 7): coin price -40 refused"));
    EXPECT_TRUE(LogHas("song 8 (Song 8): coin price 2000000000 refused"));
}

TEST_F(SongListTest, AnAdUnlockWithoutAnAdShowsTheNoticeAndUnlocksNothing) {
    int notices = 0;
    // The hook is static and the lambda refers to a local counter, so it is emptied again before
    // the test returns.
    AdsManager::ShowNoAdsNotice = [&] { ++notices; };
    Open();
    Row(2)->OnButtonUnlockAds();
    // Runs 720 frames, which gives the request time to end without an ad. The count of exactly 1
    // below also rules out a notice that repeats.
    Step(12);
    EXPECT_FALSE(ProfileManager::Instance().IsOwnSong(Song(3, PriceType::Ads, 0)));
    EXPECT_EQ(notices, 1) << "the no-ad notice shows";
    AdsManager::ShowNoAdsNotice = {};
    EXPECT_EQ(Logged("view_ads_to_unlock_song"), 0);
}

TEST_F(SongListTest, TabsComeFromTheConfigurationAndAnUnknownTagIsDropped) {
    Config().MenuHomeListSongTag = "Hot_Nonsense_Rock";
    Open();
    // The tags keep the order of the configured string, and the unknown one leaves no gap: Rock is
    // tab 3, not 4.
    EXPECT_EQ(list->TagsAvailable(), (std::vector<SongTag>{SongTag::Hot, SongTag::Rock}));
    EXPECT_EQ(list->CountButtonTab(), 5) << "all, favourites, two tags, my songs";
    EXPECT_EQ(list->m_btnTabViews.size(), 5u);
    list->OnButtonChangeTabView(2);
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{1, 3}));
    list->OnButtonChangeTabView(3);
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{2}));
    // Song 3's Jazz names no tab: it is only in the list of all songs.
    list->OnButtonChangeTabView(list->MySongsTab());
    // Songs 1 and 4 can be played because they are free, yet my songs lists neither of them.
    EXPECT_TRUE(list->Songs().empty());
    EXPECT_TRUE(Shown(list->m_objEmpty));
}

TEST_F(SongListTest, WithoutTagsOnlyTheFixedTabsAndMySongs) {
    Config().MenuHomeListSongTag = "";
    Open();
    EXPECT_TRUE(list->TagsAvailable().empty());
    // Without tag tabs, what remains is all songs, favourites and my songs.
    EXPECT_EQ(list->CountButtonTab(), 3);
}

TEST_F(SongListTest, ARememberedTabBeyondTheTabsFallsBackToAllSongs) {
    // The member is static and outlives the screen, so it can hold a tab number that the present
    // configuration does not reach. Here the valid tabs are 0 to 4.
    UISongList::m_currentTabView = 40;
    Open();
    EXPECT_EQ(UISongList::m_currentTabView, UISongList::TabAll);
    EXPECT_EQ(list->Songs().size(), 4u);
}

TEST_F(SongListTest, UnfavouritingInTheFavouritesTabRemovesTheRowAtOnce) {
    Open();
    // Rows 0 and 3 hold the two free songs, which have the favourite control without being bought.
    Row(0)->OnButtonFavorite();
    Row(3)->OnButtonFavorite();
    EXPECT_EQ(ProfileManager::Instance().ListSongFavorite(), (std::vector<std::int32_t>{1, 4}));
    list->OnButtonChangeTabView(UISongList::TabFavourites);
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{1, 4}));
    // Index 1 holds the look of a marked favourite; it is compared as a colour, despite the
    // member's name.
    EXPECT_EQ(Row(0)->m_imgFavorite->color, Row(0)->m_sprFavorite[1]);
    Row(0)->OnButtonFavorite();
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(Scroller().ActiveCells().size(), 1u);
    // Indices close up after a removal: song 4 moves from index 1 to 0. A row pointer kept from
    // before could show another song or none, so the row is fetched again.
    EXPECT_EQ(Row(0)->Song().ID, 4);
}

TEST_F(SongListTest, AFavouriteNoLongerInTheCatalogueIsSkipped) {
    // The profile takes an id without checking it against the catalogue, so 99 really is stored.
    // Song 3 is not owned, yet it appears, because the tab goes by the mark and not by ownership.
    ProfileManager::Instance().ChangeSongFavoriteStatus(99);
    ProfileManager::Instance().ChangeSongFavoriteStatus(3);
    Open();
    list->OnButtonChangeTabView(UISongList::TabFavourites);
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{3}));
}

TEST_F(SongListTest, EachTabKeepsItsScrollPositionUnlessTheListWasAtTheTop) {
    std::vector<SongDataModel> songs;
    // Even songs are Hot and odd ones Rock, so both tag tabs have 150 rows, half as many as the
    // list of all songs.
    for (int i = 1; i <= 300; ++i) songs.push_back(Song(i, PriceType::Free, 0, {i % 2 == 0 ? SongTag::Hot : SongTag::Rock}));
    Catalogue(songs);
    Open();
    // Positions are compared as fractions because the lists differ in length: 0.6 of 300 rows is a
    // different offset from 0.6 of 150.
    Scroller().SetNormalizedScrollPosition(0.6f);
    list->OnButtonChangeTabView(2);  // Hot: opens where the last tab was
    EXPECT_NEAR(Scroller().GetNormalizedScrollPosition(), 0.6f, 1e-4);
    Scroller().SetNormalizedScrollPosition(0.2f);
    // Leaving Hot stores its 0.2; all songs then gets back the 0.6 that was stored when it was
    // left.
    list->OnButtonChangeTabView(0);
    EXPECT_NEAR(Scroller().GetNormalizedScrollPosition(), 0.6f, 1e-4) << "all songs where it was left";
    list->OnButtonChangeTabView(2);
    EXPECT_NEAR(Scroller().GetNormalizedScrollPosition(), 0.2f, 1e-4) << "Hot where it was left";
    // At the very top the current position stays: the next tab opens at the top too.
    Scroller().SetNormalizedScrollPosition(0);
    // All songs still has 0.6 stored from before, but the list being left is at 0, so the stored
    // value is not used.
    list->OnButtonChangeTabView(0);
    EXPECT_EQ(Scroller().GetScrollPosition(), 0);
    // The tab and position outlive the screen.
    Scroller().SetNormalizedScrollPosition(0.5f);
    list->OnButtonChangeTabView(3);
    // Read before the second Open, so that the new screen is compared with the value the old one
    // left behind.
    const float left = UISongList::m_currentPosition;
    Open();
    EXPECT_EQ(UISongList::m_currentTabView, 3);
    EXPECT_NEAR(Scroller().GetNormalizedScrollPosition(), left, 1e-4);
}

TEST_F(SongListTest, OwnedRowsSendAnImpressionEveryThreeSeconds) {
    Open();
    // Open has already run some frames, so the events are counted from here.
    const int before = Logged("song_display");
    // The extra 0.05 puts the check safely past the first three-second mark; the next three
    // seconds then pass the second one. Two owned rows make 2 events, then 4.
    Step(3.05);
    // Rows 0 and 3 are owned (free); 1 and 2 are locked.
    EXPECT_EQ(Logged("song_display") - before, 2);
    Step(3.0);
    EXPECT_EQ(Logged("song_display") - before, 4);
}

TEST_F(SongListTest, ADiscWithoutAThemePictureTakesTheRowsDefault) {
    auto themed = Song(1, PriceType::Free, 0);
    // Theme 1 has a picture of its own in m_sprsCDTheme, while the 40 given to the second song has
    // none.
    themed.ThemesID = 1;
    auto missing = Song(2, PriceType::Free, 0);
    missing.ThemesID = 40;
    Catalogue({themed, missing});
    Open();
    EXPECT_EQ(Row(0)->m_imgCD->color, Row(0)->m_sprsCDTheme[1].top);
    // The default is chosen by row index modulo the number of pictures, so it stays in range
    // however many rows there are. For row 1 that is picture 1, or picture 0 if there is just one.
    EXPECT_EQ(Row(1)->m_imgCD->color, Row(1)->m_sprsCD[1 % Row(1)->m_sprsCD.size()].top);
}

TEST_F(SongListTest, FiveThousandSongsScrollToTheEndWithAFixedNumberOfRows) {
    std::vector<SongDataModel> songs;
    for (int i = 1; i <= 5000; ++i) songs.push_back(Song(i, PriceType::Free, 0));
    Catalogue(songs);
    Open();
    const std::size_t rows = Scroller().CellNodeCount();
    // A dozen nodes at most for 5000 songs shows that rows are reused and not created per song.
    EXPECT_LE(rows, 12u);
    // The key stays down for three frames and is then up for three, so the list sees both the
    // press and the release.
    Platform::InputFeeder::KeyDown(Platform::KeyCode::End);
    Step(0.05);
    Platform::InputFeeder::KeyUp(Platform::KeyCode::End);
    Step(0.05);
    // One more is allowed, because a window that does not line up with the row edges can touch an
    // extra row.
    EXPECT_LE(Scroller().CellNodeCount(), rows + 1);
    ASSERT_NE(Row(4999), nullptr);
    EXPECT_EQ(Row(4999)->Song().ID, 5000);
    EXPECT_TRUE(Row(4999)->IsFocused());
    // Goes through the input path, unlike the direct handler calls above, so it depends on the
    // focus checked just before.
    Platform::InputFeeder::KeyDown(Platform::KeyCode::Return);
    Step(0.05);
    EXPECT_EQ(GameManager::Instance().CurrentSong.ID, 5000) << "Enter plays the focused row";
}

TEST_F(SongListTest, TheCoinsLabelFollowsThePurse) {
    Open();
    auto* user = SceneLoader::ActiveScene()->FindNode("UserBar")->GetComponent<UIUserController>();
    // No frame runs between this change and the check, so the label has to be updated within the
    // call itself.
    ProfileManager::Instance().Coin(1234);
    EXPECT_EQ(user->m_txtCoin->text, "1234");
}

TEST_F(SongListTest, TheSecondBackPressWithinTwoSecondsLeavesTheGame) {
    Open();
    int quits = 0;
    EventDispatcher::Instance().RegisterListener(std::string_view(UIMenuHomeController::QUIT_GAME),
                                                 [&](const std::any&) { ++quits; });
    auto* home = SceneLoader::ActiveScene()->FindNode("HomeCanvas")->GetComponent<UIMenuHomeController>();
    GameManager::Instance().ExcuteButtonBackAction();
    Step(0.1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(Shown(home->m_objBackNotice));
    // About 0.1 seconds after the first press, well inside the two seconds. Again no frame
    // follows, so the quit event has to be posted during the call.
    GameManager::Instance().ExcuteButtonBackAction();
    EXPECT_EQ(quits, 1);
}

TEST(DoubleBackToLeaveTest, OnlyASecondPressWithinTheWindowLeaves) {
    // Presses are clock times in seconds; leaves holds the expected answer to the press at the
    // same index.
    struct Case {
        std::vector<double> presses;
        std::vector<bool> leaves;
    };
    // The limit is inclusive: a gap of exactly 2.0 leaves. A press that comes too late opens a new
    // window, so in 0, 2.5, 3.0 the third leaves, being 0.5 after the second. Leaving forgets the
    // earlier press, which is why the last of 0, 1, 2 does not leave although it follows by one
    // second.
    const Case cases[] = {
        {{0}, {false}},
        {{0, 1.9}, {false, true}},
        {{0, 2.0}, {false, true}},
        {{0, 2.5}, {false, false}},
        {{0, 2.5, 3.0}, {false, false, true}},
        {{0, 1, 2}, {false, true, false}},  // after leaving, a press warns again
        {{10, 5}, {false, false}},          // a clock set back never leaves
    };
    for (const Case& c : cases) {
        // The rule remembers the last press, so every case starts with a new one and sends its
        // whole sequence to it.
        DoubleBackToLeave rule;
        for (std::size_t i = 0; i < c.presses.size(); ++i) EXPECT_EQ(rule.Press(c.presses[i]), c.leaves[i]) << i;
    }
}

TEST(UIMenuHomeControllerTest, ThemeAndDailyRewardRules) {
    // The arguments are the wanted index and the number of themes. An index past the end falls
    // back to 0, as 2 of 2 does; a negative one gives -1, and so does an empty set, even for index
    // 0.
    EXPECT_EQ(UIMenuHomeController::ThemeToShow(2, 3), 2);
    EXPECT_EQ(UIMenuHomeController::ThemeToShow(2, 2), 0);
    EXPECT_EQ(UIMenuHomeController::ThemeToShow(-1, 3), -1);
    EXPECT_EQ(UIMenuHomeController::ThemeToShow(0, 0), -1);
    struct Case {
        int visits, countToShow;
        bool enabled, shownToday, opens;
    };
    // The visits must exceed countToShow: 1 against 1 stays closed, 2 against 1 opens. The last
    // two cases stay closed because the reward was shown today and because it is switched off.
    for (const Case c : {Case{1, 0, true, false, true}, Case{1, 1, true, false, false}, Case{2, 1, true, false, true},
                         Case{2, 1, true, true, false}, Case{3, 0, false, false, false}})
        EXPECT_EQ(UIMenuHomeController::ShouldShowDailyReward(c.visits, c.countToShow, c.enabled, c.shownToday), c.opens)
            << c.visits << " " << c.countToShow;
}

TEST_F(SongListTest, TheDailyRewardOpensByItselfOncePerDay) {
    // Set before Open, since the popup is expected by the time Open returns.
    Config().PopupDailyReward = true;
    Open();
    ASSERT_NE(UIPopUpManager::Instance()->NewestShowingPopUp(), nullptr);
    EXPECT_EQ(UIPopUpManager::Instance()->NewestShowingPopUp()->GetNode().GetName(), "UI_PopUp_DailyReward");
    EXPECT_TRUE(ProfileManager::Instance().IsTodayShowDailyRewardAuto());
    // The second screen uses the same profile, and the mark for today, checked just above, keeps
    // the popup away.
    Open();
    EXPECT_EQ(UIPopUpManager::Instance()->NewestShowingPopUp(), nullptr) << "not twice on one day";
}

TEST(UiSongListSlideTopTest, TheHeaderFollowsTheRowsBetweenItsLimits) {
    struct Case {
        float offset, slide;
    };
    // Range 200, the upper limit taken from 14 short of it.
    const Case cases[] = {{-40, 0}, {0, 0}, {50, 50}, {185.9f, 185.9f}, {186, 200}, {199, 200}, {5000, 200},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    // The slide equals the offset until 200 - 14 = 186, where it snaps to the full 200: 185.9
    // stays 185.9, 186 becomes 200. Negative offsets and NaN give 0. Results are the offset itself
    // or a limit, so an exact comparison works.
    for (const Case c : cases) EXPECT_EQ(UiSongListSlideTop::SlideFor(c.offset, 200, 14), c.slide) << c.offset;
    EXPECT_EQ(UiSongListSlideTop::SlideFor(50, 0, 14), 0) << "no room between the limits: no slide";
    EXPECT_EQ(UiSongListSlideTop::SlideFor(50, -10, 14), 0);
}

TEST_F(SongListTest, TheTabsSlideUpWithTheRowsAndComeBackAtTheTop) {
    std::vector<SongDataModel> songs;
    for (int i = 1; i <= 60; ++i) songs.push_back(Song(i, PriceType::Free, 0));
    Catalogue(songs);
    Open();
    auto* slide = SceneLoader::ActiveScene()->FindNode("HomeCanvas")->GetComponent<UiSongListSlideTop>();
    ASSERT_NE(slide, nullptr);
    ASSERT_EQ(list->m_scrollerHideTop, slide);
    auto* header = slide->m_backGroundTop;
    // The resting place is measured, and the later header positions are expected relative to it.
    const float rest = header->GetAnchoredPosition().y;
    // The rows start under the header, which can go all the way up.
    EXPECT_GT(slide->Range(), 0);
    // The first row starts at least as far down as the header can travel, so the header can slide
    // away fully before the list has used up that space.
    EXPECT_GE(Scroller().CellStart(0), slide->Range());
    // Both lambdas read afresh at each call, because header and rows move. World coordinates make
    // the two comparable, and y grows upwards, so a row's top is its maximum.
    auto firstRowTop = [&] { return Row(0)->GetNode().GetComponent<Platform::RectTransform>()->GetWorldMax().y; };
    auto headerBottom = [&] { return header->GetWorldMin().y; };
    const float gap = headerBottom() - firstRowTop();
    Scroller().SetScrollPosition(60);
    // The header is checked after a frame has run, which lets the slide follow the new scroll
    // position.
    Step(1.0 / 60);
    EXPECT_EQ(header->GetAnchoredPosition().y, rest + 60);
    EXPECT_NEAR(headerBottom() - firstRowTop(), gap, 0.01f) << "the header goes up with the rows";
    Scroller().SetScrollPosition(3000);
    Step(1.0 / 60);
    EXPECT_EQ(header->GetAnchoredPosition().y, rest + slide->Range()) << "held at the upper limit";
    Scroller().SetScrollPosition(0);
    Step(1.0 / 60);
    EXPECT_EQ(header->GetAnchoredPosition().y, rest);
    // A pull past the top leaves the header at rest while the list gives.
    auto* window = Scroller().GetNode().GetComponent<Platform::RectTransform>();
    const Platform::Vector2 from{(window->GetWorldMin().x + window->GetWorldMax().x) / 2, window->GetWorldMax().y - 600};
    Platform::InputFeeder::TouchBegan(3, from);
    Step(1.0 / 60);
    // Ten moves of 20, one per frame, pull the finger down by 200 in all; y falls because it grows
    // upwards.
    for (int i = 1; i <= 10; ++i) {
        Platform::InputFeeder::TouchMoved(3, {from.x, from.y - 20.0f * static_cast<float>(i)});
        Step(1.0 / 60);
    }
    EXPECT_LT(Scroller().GetScrollPosition(), 0) << "the list's top gives";
    // A negative scroll position gives a slide of 0, the same rule as the -40 case of SlideFor.
    EXPECT_EQ(header->GetAnchoredPosition().y, rest);
    Platform::InputFeeder::TouchEnded(3, {from.x, from.y - 200});
    // One second of frames lets the list return to exactly 0 after the release.
    Step(1);
    EXPECT_EQ(Scroller().GetScrollPosition(), 0);
}

TEST_F(SongListTest, AClickedHouseAdOpensItsSongsRowOnce) {
    std::vector<SongDataModel> songs;
    for (int i = 1; i <= 300; ++i) songs.push_back(Song(i, PriceType::Free, 0, {i % 2 == 0 ? SongTag::Hot : SongTag::Rock}));
    Catalogue(songs);
    // True when the whole row lies inside the window: its top is measured down from the window's
    // top edge, and adding the row height must not pass the lower edge. It reads list at each
    // call, so it follows a later Open.
    auto inSight = [this](int index) {
        const float top = Scroller().CellStart(index) - Scroller().GetScrollPosition();
        const float window = Scroller().GetNode().GetComponent<Platform::RectTransform>()->GetSize().y;
        return Row(index) != nullptr && top >= 0 && top + list->m_songSize <= window;
    };
    // Clicked elsewhere (a result screen's interstitial): the home opens on the row, in the list
    // of all songs since the favourites do not have it.
    UISongList::m_currentTabView = UISongList::TabFavourites;
    AdsManager::PendingHouseAdSong = 250;
    Open();
    EXPECT_FALSE(AdsManager::PendingHouseAdSong.has_value()) << "taken once";
    EXPECT_EQ(UISongList::m_currentTabView, UISongList::TabAll);
    EXPECT_TRUE(inSight(249));
    // Ids start at 1 and indices at 0, so song 250 is at 249 in the list of all songs.
    EXPECT_EQ(Scroller().FocusedIndex(), 249);
    EXPECT_TRUE(Row(249)->IsFocused());
    EXPECT_EQ(Row(249)->Song().ID, 250);

    // Clicked on this screen (its banner), in a tab that has the song: the tab stays.
    list->OnButtonChangeTabView(2);  // Hot: the even songs
    // Stores the id before posting the event, so a listener that looks at the pending song finds
    // it there.
    auto click = [](std::int32_t id) {
        AdsManager::PendingHouseAdSong = id;
        EventDispatcher::Instance().PostEvent(std::string_view(AdsManager::HOUSE_AD_SONG_CLICKED), id);
        Step(1.0 / 60);
    };
    click(40);
    EXPECT_EQ(UISongList::m_currentTabView, 2);
    // Hot holds songs 2, 4, 6 and so on, so song 40 is at index 40 / 2 - 1 = 19.
    EXPECT_EQ(Scroller().FocusedIndex(), 19);
    EXPECT_TRUE(inSight(19));

    // A song the catalogue no longer has: nothing moves, the request is still used up.
    const float at = Scroller().GetScrollPosition();
    click(9999);
    EXPECT_FALSE(AdsManager::PendingHouseAdSong.has_value());
    // Compared exactly, since an unknown song must not scroll the list at all.
    EXPECT_EQ(Scroller().GetScrollPosition(), at);
    EXPECT_TRUE(LogHas("song 9999 is not in the song list"));

    // The next home screen finds nothing waiting and opens where the list was left.
    Open();
    // Still Hot: a request that has been used up must not switch the tab again.
    EXPECT_EQ(UISongList::m_currentTabView, 2);
}

TEST_F(SongListTest, ASongWhoseTagsNameNoTabIsOnlyAmongAllSongs) {
    // A number past the tags, one below them, and a real tag with no tab.
    Catalogue({Song(1, PriceType::Free, 0, {static_cast<SongTag>(99), static_cast<SongTag>(-4)}),
               Song(2, PriceType::Free, 0, {SongTag::Jazz}), Song(3, PriceType::Free, 0, {SongTag::Hot})});
    Open();
    // Tag numbers outside the known range must not cost the song its row in this list.
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Row(0)->m_txtName->text, "Song 1");
    list->OnButtonChangeTabView(2);  // Hot
    // Song 2's Jazz is a real tag, but the configuration names just Hot and Rock, so song 3 is the
    // one match.
    EXPECT_EQ(Ids(*list), (std::vector<std::int32_t>{3}));
    list->OnButtonChangeTabView(3);  // Rock: nobody
    // The Rock tab exists although no song here carries the tag, because tabs come from the
    // configuration and not from the catalogue.
    EXPECT_TRUE(list->Songs().empty());
    EXPECT_TRUE(Shown(list->m_objEmpty));
}
