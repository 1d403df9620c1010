/*
 * Fills one row of a song list from a song and answers its buttons. SetUp stores the song, its
 * index and the screen that owns the row, then RefreshView works out from price and ownership
 * which controls show, and the button handlers act on that stored state. Playing, buying and
 * unlocking by ad all end in GameManager's PlaySong, the last two after unlocking the song. A
 * preview takes a longer way: loading reports progress through the main thread queue, and the
 * LoadSongMP3Success event leads to OnUpdateListenStatus, which starts the music if this row asked
 * for it.
 */
#include "ui/UISongListItem.h"

#include <algorithm>
#include <set>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingEventName.h"
#include "online/TrackingEventParameterValue.h"
#include "online/TrackingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIMenuHomeController.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIUserController.h"

namespace Quillfen {

using Platform::Log;

namespace {

// Accepts a null node, so a row may lack parts, and skips SetActive when the node already has the
// wanted state.
void Show(Platform::Node* node, bool shown) {
    if (node != nullptr && node->ActiveSelf() != shown) node->SetActive(shown);
}

// Wraps a row index over a list of paints: index 7 with 3 paints gives 1, and a negative index
// counts as 0. The count must not be 0, so callers check for an empty list first.
std::size_t Pick(int index, std::size_t count) {
    return static_cast<std::size_t>(std::max(0, index)) % count;
}

// One line per song with a wrong price, not one per refresh.
void LogRefusedPrice(const SongDataModel& song, std::int32_t price, const char* what) {
    // Keyed by song and price together and kept for the whole run, so a song whose price changes
    // to another refused value is logged again.
    static std::set<std::pair<std::int32_t, std::int32_t>> logged;
    if (!logged.insert({song.ID, price}).second) return;
    Log::Warning("song " + std::to_string(song.ID) + " (" + song.Name + "): " + what + " " + std::to_string(price) +
                 " refused, the song is not for sale");
}

}  // namespace

void UISongListItem::Awake() {
    // Without a GameManager the row keeps the default interval from its declaration.
    if (GameManager::HasInstance())
        m_timeToTracking = GameManager::Instance().RemoteConfigData().TimeSongDisplayImpression;
}

void UISongListItem::OnEnable() {
    // The callback holds a bare this, so the registration must not outlive the row; OnDisable
    // removes it. The event's payload is ignored, as each row asks SoundManager about its own
    // song.
    m_listenListener = EventDispatcher::Instance().RegisterListener(QFEventID::LoadSongMP3Success,
                                                                    [this](const std::any&) { OnUpdateListenStatus(); });
}

void UISongListItem::OnDisable() {
    if (m_listenListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::LoadSongMP3Success, m_listenListener);
    // Zero means not registered, so a further disable removes nothing.
    m_listenListener = 0;
}

// A row belongs to one screen at a time: this overload drops the result screen and the next one
// drops the home screen. PlayType, UserBar and the leaderboard button tell the screens apart by
// which pointer is set.
void UISongListItem::SetUp(UIMenuHomeController* homeController, const SongDataModel& song, int index) {
    m_homeController = homeController;
    m_resultController.reset();
    SetUp(song, index);
}

void UISongListItem::SetUp(std::shared_ptr<SongRowResultScreen> resultController, const SongDataModel& song, int index) {
    m_homeController = nullptr;
    m_resultController = std::move(resultController);
    SetUp(song, index);
}

// Leaves the owning screen as it is, so a row can get another song without naming its screen
// again.
void UISongListItem::SetUp(const SongDataModel& song, int index) {
    m_songData = song;
    m_indexSong = index;
    RefreshView();
}

void UISongListItem::RefreshView() {
    if (m_txtName != nullptr) m_txtName->text = m_songData.Name;
    if (m_txtAuthor != nullptr) m_txtAuthor->text = m_songData.Author;
    ProfileManager& profile = ProfileManager::Instance();
    const bool owned = profile.IsOwnSong(m_songData);
    const std::int32_t coinSub = GameManager::Instance().RemoteConfigData().CoinToUnlockSong;
    // Worked out before any control is shown or hidden. The purchase handlers and Submit read the
    // same result later, so what they allow matches what the row shows.
    m_controls = SongRowRule::For(m_songData, owned, coinSub);
    if (!m_controls.forSale) LogRefusedPrice(m_songData, m_songData.Price.Value, "coin price");
    if (!m_controls.coinSubSane) LogRefusedPrice(m_songData, coinSub, "configured unlock amount");
    Show(m_btnPlay, m_controls.play);
    Show(m_btnAds, m_controls.ads);
    Show(m_btnCoin, m_controls.coin);
    Show(m_btnCoinSub, m_controls.coinSub);
    Show(m_objNotForSale, !m_controls.forSale);
    // Follows ownership directly, not the price rule.
    Show(m_btnLeaderboard, owned);
    if (m_imgFavorite != nullptr) Show(&m_imgFavorite->GetNode(), m_controls.favourite);
    if (m_txtPriceCoin != nullptr) m_txtPriceCoin->text = std::to_string(m_controls.coinPrice);
    if (m_txtCoinSub != nullptr) m_txtCoinSub->text = std::to_string(m_controls.coinSubPrice);

    auto paint = [](Platform::Image* image, const Paint& p) {
        if (image == nullptr) return;
        image->color = p.top;
        image->useGradient = true;
        image->gradientBottom = p.bottom;
    };
    if (!m_sprsBG.empty()) paint(m_imgBG, m_sprsBG[Pick(m_indexSong, m_sprsBG.size())]);
    // A theme without a disc of its own gets the row's default disc.
    const auto theme = m_songData.ThemesID;
    if (theme >= 0 && static_cast<std::size_t>(theme) < m_sprsCDTheme.size())
        paint(m_imgCD, m_sprsCDTheme[static_cast<std::size_t>(theme)]);
    else if (!m_sprsCD.empty())
        paint(m_imgCD, m_sprsCD[Pick(m_indexSong, m_sprsCD.size())]);

    // Lights the first slots up to the star count: with 2 stars, slots 0 and 1 take colour 1 and
    // slot 2 takes colour 0.
    const std::int32_t stars = profile.GetStarOfSong(m_songData.ID);
    for (std::size_t i = 0; i < m_imgStars.size(); ++i)
        if (m_imgStars[i] != nullptr) m_imgStars[i]->color = m_sprStar[static_cast<int>(i) < stars ? 1 : 0];
    if (m_imgFavorite != nullptr) m_imgFavorite->color = m_sprFavorite[profile.IsFavoritedSong(m_songData.ID) ? 1 : 0];
    OnUpdateListenStatus();
}

// Brings the disc, the download overlay and the play marks in line with SoundManager, which holds
// the real state. It runs on a refresh, on a preview press and whenever a song's music has loaded,
// so it must give the right picture from any earlier state.
void UISongListItem::OnUpdateListenStatus() {
    SoundManager& sound = SoundManager::Instance();
    m_isDownloading = sound.IsDownloadSong(m_songData.ID);
    if (m_imgDownloadingPreview != nullptr) {
        Show(&m_imgDownloadingPreview->GetNode(), m_isDownloading);
        // The overlay covers what is still to come: at a progress of 0.25 it is filled to 0.75.
        if (m_isDownloading) m_imgDownloadingPreview->SetFillAmount(1 - m_progressDownloading);
    }
    if (m_txtDownloadingPreview != nullptr)
        m_txtDownloadingPreview->text =
            std::to_string(static_cast<int>(std::clamp(m_progressDownloading, 0.0f, 1.0f) * 100)) + "%";
    // The load event reaches every enabled row, so the music starts here just for the row whose
    // song is the loaded one, whose player asked for it and whose download is over. The wish is
    // cleared before playback starts, so another pass through here does not start it again.
    if (sound.CurrentSongLoaded() == m_songData.ID && !sound.IsPlayingSong(m_songData.ID) && m_isDownloading == false &&
        m_wantsPreview) {
        m_wantsPreview = false;
        sound.PlaySongListen();
    }
    // Read after the possible start above, so a preview that has just begun shows as playing in
    // this same call.
    m_isListening = sound.IsPlayingSong(m_songData.ID);
    if (!m_isListening) m_discAngle = 0;
    if (m_imgCD != nullptr) m_imgCD->GetNode().SetLocalEulerAngles({0, 0, m_discAngle});
    Show(m_objPlaying[0], !m_isListening);
    Show(m_objPlaying[1], m_isListening);
}

void UISongListItem::Update() {
    const float dt = Platform::Time::DeltaTime();
    if (m_isListening && m_imgCD != nullptr) {
        // Turns 30 degrees a second, a full turn in 12 seconds. The remainder keeps the angle
        // within one turn, for example -360.4 becomes -0.4, so it does not grow and lose precision
        // during a long preview.
        m_discAngle = std::fmod(m_discAngle - 30 * dt, 360.0f);
        m_imgCD->GetNode().SetLocalEulerAngles({0, 0, m_discAngle});
    }
    m_countTimeDisplay += dt;
    // The count starts over at each report, so a row that stays active reports again after every
    // interval: with 3 seconds, at about 3, 6 and 9. A song the player does not own restarts the
    // count too but sends no event.
    if (m_countTimeDisplay >= m_timeToTracking) {
        m_countTimeDisplay = 0;
        if (ProfileManager::Instance().IsOwnSong(m_songData))
            TrackingManager::Instance().LogEvent(TrackingEventName::SONG_DISPLAY, m_songData.Name);
    }
}

std::string UISongListItem::PlayType() const {
    if (m_homeController != nullptr) return TrackingEventParameterValue::HOME;
    if (m_resultController != nullptr) return TrackingEventParameterValue::RESULT;
    return {};
}

void UISongListItem::StartSong() {
    // The scene change may take this row with it before PlaySong is done with the song.
    const SongDataModel song = m_songData;
    const std::string playType = PlayType();
    GameManager::Instance().PlaySong(song, playType);
}

void UISongListItem::OnButtonPlay() {
    SoundManager::Instance().PlayButtonSound();
    StartSong();
}

void UISongListItem::OnButtonUnlockAds() {
    SoundManager::Instance().PlayButtonSound();
    // The callback runs later, when the row may hold another song or be gone. It therefore
    // captures copies and no this; the shared pointer keeps the result screen's functions alive
    // until then.
    const SongDataModel song = m_songData;
    const std::string playType = PlayType();
    const auto result = m_resultController;
    AdsManager::Instance().ViewRewardedVideo(
        [song, playType, result] {
            TrackingManager& tracking = TrackingManager::Instance();
            if (result != nullptr) {
                tracking.LogEvent(TrackingEventName::VIEW_ADS_TO_UNLOCK_SONG_RESULT, song.Name);
                // The function may be unset, so it is tested before it is called.
                if (result->isFirstAction && result->isFirstAction())
                    tracking.LogEvent(TrackingEventName::FIRST_TIME_ACTION_AFTER_PLAY_GAME, "ads_song");
            } else {
                tracking.LogEvent(TrackingEventName::VIEW_ADS_TO_UNLOCK_SONG, song.Name);
            }
            // The song is unlocked before the scene changes, so it is owned by the time play
            // begins.
            ProfileManager::Instance().UnlockSong(song);
            GameManager::Instance().PlaySong(song, playType);
        },
        {}, {}, true);
}

// Checks the price, then the purse, and changes nothing unless both pass. The price is tested here
// again because the configured amount is read anew at the press, after the row was last refreshed.
void UISongListItem::BuyWithCoins(std::int32_t price) {
    if (!SongRowRule::IsSanePrice(price)) {
        LogRefusedPrice(m_songData, price, "coin price");
        return;
    }
    ProfileManager& profile = ProfileManager::Instance();
    // Having exactly the price is enough: 300 coins for a price of 300 leave 0. With too few, the
    // home screen's bar opens the shop; a row without a home screen has no bar and does nothing.
    if (profile.Coin() < price) {
        if (UIUserController* bar = UserBar()) bar->OnButtonShop();
        return;
    }
    SoundManager::Instance().PlayButtonSound();
    TrackingManager::Instance().LogEvent(TrackingEventName::COIN_TO_UNLOCK_SONG, m_songData.Name);
    profile.Coin(profile.Coin() - price);
    profile.UnlockSong(m_songData);
    StartSong();
}

void UISongListItem::OnButtonBuyCoin() {
    // The handler can be called without its button being visible, so the rule is checked here as
    // well.
    if (!m_controls.coin) return;
    BuyWithCoins(m_songData.Price.Value);
}

void UISongListItem::OnButtonBuyCoinSub() {
    if (!m_controls.coinSub) return;
    BuyWithCoins(GameManager::Instance().RemoteConfigData().CoinToUnlockSong);
}

UIUserController* UISongListItem::UserBar() const {
    return m_homeController != nullptr ? m_homeController->m_userController : nullptr;
}

void UISongListItem::OnButtonListening() {
    SoundManager& sound = SoundManager::Instance();
    // A press while this song plays stops it and goes no further, so the button works as a toggle.
    if (sound.IsPlayingSong(m_songData.ID)) {
        sound.StopSong();
        OnUpdateListenStatus();
        return;
    }
    m_progressDownloading = 0;
    // Set before loading begins, so a load that finishes at once still finds the wish.
    m_wantsPreview = true;
    std::weak_ptr<bool> alive = m_alive;
    const std::int32_t id = m_songData.ID;
    sound.LoadSongListening(
        m_songData,
        [this, alive, id](float value) {
            // Moves the progress to the main thread before the row is touched. There the alive
            // check must come first, as reading m_songData needs a living row. The ID check then
            // drops late progress of an earlier song: if the row went from song 4 to song 9,
            // values for 4 are ignored.
            Platform::MainThreadQueue::Post([this, alive, id, value] {
                if (!alive.expired() && m_songData.ID == id) OnDownloadProgress(value);
            });
        },
        true);
    OnUpdateListenStatus();
}

void UISongListItem::OnDownloadProgress(float value) {
    m_progressDownloading = std::clamp(value, 0.0f, 1.0f);
    if (m_imgDownloadingPreview != nullptr) {
        m_imgDownloadingPreview->SetFillAmount(1 - m_progressDownloading);
        // Hides the overlay as soon as all is in, without waiting for the load event.
        if (value >= 1) Show(&m_imgDownloadingPreview->GetNode(), false);
    }
    if (m_txtDownloadingPreview != nullptr)
        m_txtDownloadingPreview->text = std::to_string(static_cast<int>(m_progressDownloading * 100)) + "%";
}

void UISongListItem::OnButtonFavorite() {
    SoundManager::Instance().PlayButtonSound();
    ProfileManager& profile = ProfileManager::Instance();
    profile.ChangeSongFavoriteStatus(m_songData.ID);
    if (m_imgFavorite != nullptr) m_imgFavorite->color = m_sprFavorite[profile.IsFavoritedSong(m_songData.ID) ? 1 : 0];
    // Posted last, after the mark has its new colour, because a list that refills its rows in
    // answer may give this one another song.
    EventDispatcher::Instance().PostEvent(QFEventID::ListSongRefresh, {});
}

void UISongListItem::OnButtonLeaderboard() {
    SoundManager::Instance().PlayButtonSound();
    if (m_homeController != nullptr)
        m_homeController->ShowLeaderboardSong(m_songData);
    else if (m_resultController != nullptr && m_resultController->showLeaderboardSong)
        m_resultController->showLeaderboardSong(m_songData);
}

void UISongListItem::SetFocused(bool focused) {
    RecyclingListCell::SetFocused(focused);
    Show(m_objFocus, focused);
}

void UISongListItem::Submit() {
    // Tries play, then coins, then the ad, and takes the first one the row allows. A row that
    // offers none of these ignores the key.
    if (m_controls.play)
        OnButtonPlay();
    else if (m_controls.coin)
        OnButtonBuyCoin();
    else if (m_controls.ads)
        OnButtonUnlockAds();
}

}  // namespace Quillfen
