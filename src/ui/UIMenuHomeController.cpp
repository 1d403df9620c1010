/*
 * Drives the home screen from the component callbacks: Awake counts the visit, Start applies the
 * theme and decides on the daily reward, and Update keeps a back action registered and the notice
 * in step with the back timer. A clicked house ad reaches the song list by two paths, a check in
 * Start and an event listener held while the screen is enabled, and both take the same pending
 * song. OnDisable gives back the listener and the back action, whose callbacks hold a pointer to
 * this object.
 */
#include "ui/UIMenuHomeController.h"

#include "ads/AdsManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/services/DeviceClock.h"
#include "platform/storage/PreferenceStore.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpManager.h"
#include "ui/UISongList.h"

namespace Quillfen {

int UIMenuHomeController::ThemeToShow(std::int32_t configured, std::size_t themes) {
    // Negative values are sorted out before the cast below, which would turn them into huge
    // indices and so pick theme 0.
    if (configured < 0) return -1;
    // An index past the end falls back to the first theme: 5 with three themes shows 0, and with
    // no themes at all the answer is -1.
    if (static_cast<std::size_t>(configured) >= themes) return themes == 0 ? -1 : 0;
    return configured;
}

bool UIMenuHomeController::ShouldShowDailyReward(std::int32_t visits, std::int32_t countToShow, bool enabled,
                                                 bool shownToday) {
    // The comparison is strict: with countToShow at 1, the first visit of a run shows nothing and
    // the second may.
    return visits > countToShow && enabled && !shownToday;
}

void UIMenuHomeController::Awake() {
    // The counter is static, so it outlives this screen and grows each time a home screen is
    // created. Start compares it with the configured count.
    ++m_countTimeBackHome;
}

void UIMenuHomeController::ApplyTheme() {
    const int shown = ThemeToShow(GameManager::Instance().RemoteConfigData().MenuHomeThemeIndex, m_objThemes.size());
    for (std::size_t i = 0; i < m_objThemes.size(); ++i)
        if (m_objThemes[i] != nullptr) m_objThemes[i]->SetActive(static_cast<int>(i) == shown);
}

void UIMenuHomeController::Start() {
    // The builder hands the theme objects over after creation.
    ApplyTheme();
    GameManager& game = GameManager::Instance();
    game.ListenLastSong();
    const auto& config = game.RemoteConfigData();
    if (ShouldShowDailyReward(m_countTimeBackHome, config.PopupMenuHomeCountToShow, config.PopupDailyReward,
                              ProfileManager::Instance().IsTodayShowDailyRewardAuto()))
        ShowDailyReward();
    // A house ad clicked on another screen asked for its song's row.
    OpenHouseAdSong();
}

void UIMenuHomeController::OnEnable() {
    m_houseAdListener = EventDispatcher::Instance().RegisterListener(
        std::string_view(AdsManager::HOUSE_AD_SONG_CLICKED), [this](const std::any&) { OpenHouseAdSong(); });
}

void UIMenuHomeController::OpenHouseAdSong() {
    if (!AdsManager::PendingHouseAdSong) return;
    const std::int32_t song = *AdsManager::PendingHouseAdSong;
    // Emptied before the list is asked, so a song the list lacks is logged once and not tried
    // again by the next call. The number is copied first because reset destroys it.
    AdsManager::PendingHouseAdSong.reset();
    if (m_songList == nullptr || !m_songList->ShowSong(song))
        Platform::Log::Warning("house ad: song " + std::to_string(song) + " is not in the song list");
}

void UIMenuHomeController::Update() {
    // The scene change empties the back stack after this screen starts; the home screen's own
    // action sits at its bottom whenever nothing else is there.
    GameManager& game = GameManager::Instance();
    // The action forgets its own id before acting, so OnDisable does not try to remove one that
    // has already run. A later frame that finds the count at zero registers it again.
    if (game.ButtonBackActionCount() == 0) m_backAction = game.AddButtonBackAction([this] {
        m_backAction.reset();
        OnButtonBack();
    });
    if (m_objBackNotice != nullptr) {
        // The same unscaled clock feeds Press in OnButtonBack, so both measure the wait alike and
        // a changed time scale does not stretch it.
        const bool warning = m_back.IsWarning(Platform::Time::UnscaledTimePrecise());
        if (m_objBackNotice->ActiveSelf() != warning) m_objBackNotice->SetActive(warning);
    }
}

void UIMenuHomeController::OnDisable() {
    // HasInstance is asked first so that a shutdown does not call on a singleton that is already
    // gone. Zero means that no listener is held.
    if (m_houseAdListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(std::string_view(AdsManager::HOUSE_AD_SONG_CLICKED), m_houseAdListener);
    m_houseAdListener = 0;
    if (m_backAction && GameManager::HasInstance()) GameManager::Instance().RemoveButtonBackAction(*m_backAction);
    m_backAction.reset();
}

void UIMenuHomeController::OnButtonBack() {
    if (m_back.Press(Platform::Time::UnscaledTimePrecise()))
        EventDispatcher::Instance().PostEvent(std::string_view(QUIT_GAME), {});
}

void UIMenuHomeController::ShowDailyReward() {
    // The time is stored before the popup manager is looked up, so the showing is on record even
    // when there is no manager to open the popup.
    Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::DAILY_REWARD_SHOW,
                                         ProfileManager::DateTimeText(Platform::DeviceClock::Now()));
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(POPUP_DAILY_REWARD, PopUpAppearType::ScaleSmallToBig, UIPopUpManager::kAppearTime, {}, true,
                            true);
}

void UIMenuHomeController::ShowLeaderboardSong(const SongDataModel& song) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) return;
    UIPopUp* popup =
        popups->CreatePopUp(POPUP_LEADERBOARD_SONG, PopUpAppearType::None, UIPopUpManager::kAppearTime, {}, true, true);
    // The cast of a null popup is null as well, so one test covers both a popup that was not
    // created and one of another type.
    if (auto* board = dynamic_cast<UIPopUpLeaderboardSong*>(popup)) board->SetUp(song);
}

}  // namespace Quillfen
