/*
 * Works out and shows the outcome of a level, then leads on to the next scene. Start launches
 * IEStart, which reads the finished level's static values, pays coins, compares and saves the
 * score, and then fills the song list and buttons from the updated profile. The order matters: the
 * new-best check needs the old record, while the online post and the replay choice need the new
 * one. Stars appear in a routine of their own. The button handlers then start a scene or song and
 * report the first action after a first game.
 */
#include "scoring/GameResultController.h"

#include <algorithm>
#include <limits>

#include "achievements/AchievementManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "level/LevelStats.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "online/OnlineServicesManager.h"
#include "online/TrackingManager.h"
#include "platform/services/OnlineSuite.h"
#include "platform/engine/Node.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "scoring/ResultCoins.h"
#include "startup/QFSceneManager.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen::Corvala {

using Platform::PreferenceStore;

namespace {

constexpr const char* REPLAY = TrackingEventParameterValue::REPLAY;
constexpr const char* NEXT_SONG = TrackingEventParameterValue::NEXT_SONG;
constexpr const char* HOME = TrackingEventParameterValue::HOME;

// Adds in 64 bits and clamps, so a balance near the 32-bit maximum stops there instead of
// overflowing to a negative number.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void GameResultController::Start() {
    StartRoutine(IEStart());
}

void GameResultController::OnDisable() {
    // The flag is static and would outlive this screen, so it is cleared when the screen goes.
    // Handlers must therefore read it before they change the scene.
    FirstTimeActionAfterPlayGame = false;
}

Platform::Routine GameResultController::IEStart() {
    // Asked for before anything is filled in; the answer is kept because it decides on the wait
    // near the end.
    const bool shown = AdsManager::Instance().ShowInterstitialAds(false);
    // The stored mark is written as soon as the first result screen starts, so a later screen does
    // not count as the first even if no button was pressed on this one.
    if (PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_ACTON_AFTER_PLAY_GAME, 0) == 0) {
        FirstTimeActionAfterPlayGame = true;
        PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_ACTON_AFTER_PLAY_GAME, 1);
    }
    GameManager& game = GameManager::Instance();
    ProfileManager& profile = ProfileManager::Instance();
    const SongDataModel song = game.CurrentSong;
    const std::int32_t score = MainGameController::Score;
    const std::int32_t star = MainGameController::Star;
    if (m_parts.songName != nullptr) m_parts.songName->text = song.Name;
    if (m_parts.score != nullptr) m_parts.score->text = std::to_string(score);

    const RemoteConfigDataModel& remote = game.RemoteConfigData();
    // Kept in a member because ShowCounters later splits this total into its two sources.
    m_coinsAdded = ResultCoins::Earned(score, MainGameController::CoinCollected, remote.ScoreToCoinRate,
                                       remote.CoinCollectedRate);
    if (m_parts.coinAdd != nullptr) m_parts.coinAdd->text = "+" + std::to_string(m_coinsAdded);
    profile.Coin(SaturatingAdd(profile.Coin(), m_coinsAdded));

    // A new best is judged against the record before this level's is kept.
    const SongScoreDataModel* before = profile.GetSongHighScore(song.ID);
    // Equalling the old best is not a new best, and neither is a score of 0 on a song with no
    // record.
    m_newBest = score > 0 && (before == nullptr || score > before->Score);
    // Passing 0 collected coins gives the part earned by score alone. The call has to follow
    // m_coinsAdded and m_newBest, which the panel reads.
    ShowCounters(ResultCoins::Earned(score, 0, remote.ScoreToCoinRate, remote.CoinCollectedRate));
    profile.SaveSongScore({song.ID, score, star});
    // Runs after the save because it reads the best score back from the profile.
    PostBestScoreOnline(song.ID);

    const std::int32_t notes = MainGameController::SongNoteCount;
    // Integer division drops the fraction, so 2 of 3 notes is reported as 66 percent. A song
    // without notes reports 0.
    const std::int32_t percent = notes > 0 ? MainGameController::NoteConsumed * 100 / notes : 0;
    TrackingManager& tracking = TrackingManager::Instance();
    tracking.LogSongEnd(song, percent, MainGameController::NoteConsumed);
    if (star > 2) tracking.LogSongCompleted(song);

    CreateSong();
    // Runs beside this routine, which does not wait for it, so stars may still be appearing when
    // m_startDone is set.
    StartRoutine(IEStarAnimation(star));
    // Three keys are enough to open the chest.
    if (profile.KeyCollected() > 2) OpenPopup(POPUP_CHEST, PopUpAppearType::ScaleSmallToBig);
    GetNextSongAvailable();

    const SongScoreDataModel* record = profile.GetSongHighScore(song.ID);
    // Goes by the saved record and not by this run's stars. A null record counts as below three
    // stars and shows the first replay button.
    const bool endless = record != nullptr && record->Star >= 3;
    if (m_parts.replay[0] != nullptr) m_parts.replay[0]->SetActive(!endless);
    if (m_parts.replay[1] != nullptr) m_parts.replay[1]->SetActive(endless);

    // Holds back only the steps below; the coins, score and buttons are already in place.
    if (shown) co_await Platform::WaitForSeconds(2.0f);
    game.ListenLastSong();
    AchievementManager::Instance().SaveAchievementData();
    m_startDone = true;
}

void GameResultController::ShowCounters(std::int32_t coinsForScore) {
    // The count is told whether the level reached GameEnded or was left in another state.
    m_tally = LevelTally::Count(MainGameState::MainGamePlayState == MainGameState::GameState::GameEnded);
    const Parts::Counters& c = m_parts.counters;
    // A scene may leave out any of these texts; a missing one is skipped.
    auto set = [](Platform::Text* text, std::int32_t value) {
        if (text != nullptr) text->text = std::to_string(value);
    };
    set(c.notes, m_tally.notes);
    set(c.hits, m_tally.Hits());
    set(c.missed, m_tally.missed);
    set(c.gates, m_tally.gates);
    set(c.closing, m_tally.closing);
    set(c.notReached, m_tally.notReached);
    set(c.wrongShots, LevelStats::wrongShots);
    set(c.bestCombo, LevelStats::maxCombo);
    if (c.hitKinds != nullptr) {
        c.hitKinds->text = std::to_string(m_tally.perfect) + " " + ScriptLocalization::Get("RESULT_PERFECT") + "  " +
                           std::to_string(m_tally.cool) + " " + ScriptLocalization::Get("RESULT_COOL");
        // The fever part is added only when there is something to count, so other levels show two
        // kinds.
        if (m_tally.feverStart > 0)
            c.hitKinds->text += "  " + std::to_string(m_tally.feverStart) + " " + ScriptLocalization::Get("RESULT_FEVER");
    }
    // The picked-up share is the total less the score's share, so the two add up to what was paid:
    // 12 coins with 9 for score shows 9 + 3.
    if (c.coinsFrom != nullptr)
        c.coinsFrom->text = std::to_string(coinsForScore) + " " + ScriptLocalization::Get("RESULT_COINS_SCORE") +
                            " + " + std::to_string(m_coinsAdded - coinsForScore) + " " +
                            ScriptLocalization::Get("RESULT_COINS_PICKED");
    if (c.newBest != nullptr) c.newBest->SetActive(m_newBest);
}

void GameResultController::PostBestScoreOnline(std::int32_t songID) {
    // A signed-in player's entry on the song's leaderboard is replaced on every write, so it gets
    // the best score kept in the profile, not this run's, which may be lower.
    if (!OnlineServicesManager::HasInstance()) return;
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    const SongScoreDataModel* best = ProfileManager::Instance().GetSongHighScore(songID);
    // Without a user id there is no entry to write, and without a record there is no score to
    // send.
    if (online.UserID().empty() || best == nullptr) return;
    online.UpdateSongScore({online.UserID(), online.OnlineData().CurrentUserName(), songID, best->Score});
}

Platform::Routine GameResultController::IEStarAnimation(std::int32_t stars) {
    for (std::int32_t i = 0; i < stars; ++i) {
        // A scene may have fewer star nodes than stars earned. The missing ones still count, sound
        // and take their time.
        if (static_cast<std::size_t>(i) < m_parts.starsActive.size() && m_parts.starsActive[static_cast<std::size_t>(i)])
            m_parts.starsActive[static_cast<std::size_t>(i)]->SetActive(true);
        ++m_starsShown;
        SoundManager::Instance().PlaySound(SoundManager::STAR_TAKE);
        // Waits after each star, the last included, so three stars take 1.2 seconds at the default
        // 0.4.
        co_await Platform::WaitForSeconds(m_timeStarAppear);
    }
}

void GameResultController::CreateSong() {
    m_listSongDisplayed.clear();
    const auto songs =
        GameManager::Instance().GetRandomSongResult(GameManager::Instance().RemoteConfigData().GameResultSongDisplay);
    // Without a content node or an item maker the displayed list stays empty.
    if (m_parts.content == nullptr || !m_parts.songItem) return;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // A maker that returns null adds nothing, so the list can be shorter than songs. The index
        // passed is the place in songs, not in the displayed list.
        if (Platform::Node* item = m_parts.songItem(*this, songs[i], static_cast<int>(i), *m_parts.content))
            m_listSongDisplayed.push_back(item);
    }
}

void GameResultController::GetNextSongAvailable() {
    std::optional<SongDataModel> candidate = GameManager::Instance().GetSongNextSong();
    // A suggested song the player does not own is dropped, which hides the button and makes
    // OnButtonNextSong do nothing beyond its click sound.
    if (candidate && ProfileManager::Instance().IsOwnSong(*candidate)) {
        m_nextSongData = std::move(candidate);
    } else {
        m_nextSongData.reset();
    }
    if (m_parts.nextSong != nullptr) m_parts.nextSong->SetActive(m_nextSongData.has_value());
}

void GameResultController::ShowLeaderboardSong(const SongDataModel& songData) {
    // The cast gives null both when OpenPopup returned null and when the popup is of another type,
    // so SetUp runs only on a real leaderboard.
    if (auto* board = dynamic_cast<UIPopUpLeaderboardSong*>(OpenPopup(POPUP_LEADERBOARD_SONG, PopUpAppearType::None)))
        board->SetUp(songData);
}

UIPopUp* GameResultController::OpenPopup(const char* resourcePath, PopUpAppearType appear) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) return nullptr;
    return popups->CreatePopUp(resourcePath, appear, UIPopUpManager::kAppearTime, {}, true, true);
}

// Static, and given the flag as an argument, so it can run after the screen is gone.
void GameResultController::TrackFirstAction(bool first, const char* value) {
    if (first) TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_ACTION_AFTER_PLAY_GAME, value);
}

// The handlers touch nothing of the screen after the scene change: called between frames, the
// change happens at once and takes the screen with it.
void GameResultController::OnButtonHome() {
    // Read now because leaving the screen runs OnDisable, which clears it.
    const bool first = FirstTimeActionAfterPlayGame;
    SoundManager::Instance().PlayButtonSound();
    QFSceneManager::Instance().LoadScene(SceneID::MenuHome, nullptr, true);
    TrackFirstAction(first, HOME);
}

void GameResultController::OnButtonReplay() {
    const bool first = FirstTimeActionAfterPlayGame;
    SoundManager::Instance().PlayButtonSound();
    SoundManager::Instance().StopSong();
    QFSceneManager::Instance().LoadScene(SceneID::MainGame, nullptr, true);
    GameManager& game = GameManager::Instance();
    // A copy, so that a change to CurrentSong during PlaySong cannot alter the song being passed
    // in.
    const SongDataModel song = game.CurrentSong;
    game.PlaySong(song, REPLAY);
    TrackFirstAction(first, REPLAY);
}

void GameResultController::OnButtonNextSong() {
    SoundManager::Instance().PlayButtonSound();
    if (!m_nextSongData) return;
    const bool first = FirstTimeActionAfterPlayGame;
    SoundManager::Instance().StopSong();
    // Copied out of the member, which goes with the screen if the scene changes inside PlaySong.
    const SongDataModel next = *m_nextSongData;
    GameManager::Instance().PlaySong(next, NEXT_SONG);
    TrackFirstAction(first, NEXT_SONG);
}

}  // namespace Quillfen::Corvala
