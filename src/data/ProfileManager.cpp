/*
 * Holds the player's profile in UserData and moves it between memory and the save file. Initialize
 * loads it once and then starts the achievement hook; most changes go through methods that update
 * UserData and save at once. Loading ends with the stored profile, a new one, or one that lives in
 * memory only because saving is blocked to protect the file on disk. Loading, creating and saving
 * share one recursive lock, since they call each other.
 */
#include "data/ProfileManager.h"

#include <algorithm>
#include <ctime>

#include "core/EventDispatcher.h"
#include "core/SceneRequest.h"
#include "data/GameDataFilePath.h"
#include "data/GameManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonRecord.h"
#include "platform/services/DeviceClock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"

namespace Quillfen {

using Platform::Log;
using Platform::SaveFile;

namespace {

constexpr const char* kDateTimeFormat = "%Y-%m-%d %H:%M:%S";

// Turns a time into its local calendar date. tm_year counts from 1900 and tm_mon from 0, so 5
// March 2024 arrives as 124 and 2. Subtracting two such dates gives whole days even when a clock
// change makes a day 23 or 25 hours long.
std::chrono::sys_days LocalDay(ProfileManager::Clock::time_point time) {
    std::time_t t = ProfileManager::Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                                 std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                                 std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

}  // namespace

void ProfileManager::Initialize() {
    if (m_isInit) return;
    // Set before loading, so a call made again during the load returns at once.
    m_isInit = true;
    LoadUserData();
    if (AchievementManagerInitialize) AchievementManagerInitialize();
}

// ---- Values

void ProfileManager::Coin(std::int32_t value) {
    if (value == UserData.Coin) return;
    UserData.Coin = value;
    // UserData already holds the new amount here, so listeners can read it; the save comes after
    // them.
    EventDispatcher::Instance().PostEvent(QFEventID::CoinChanged);
    SaveLocalUserData(false);
}

void ProfileManager::KeyCollected(std::int32_t value) {
    if (value < 0 || value > 3 || value == UserData.KeyCollected) return;
    UserData.KeyCollected = value;
    SaveLocalUserData(false);
}

void ProfileManager::AchievementUserValue(const std::string& value) {
    if (value != UserData.AchievementUserValue) UserData.AchievementUserValue = value;
}

// Like the value above, this changes memory only and reaches the file with the next save.
void ProfileManager::AchievementPropertiesValue(const std::string& value) {
    if (value != UserData.AchievementPropertiesValue) UserData.AchievementPropertiesValue = value;
}

// ---- Songs

bool ProfileManager::IsOwnSong(const SongDataModel& songData) const {
    // Price types Free and 3 count as owned without an entry in ListSongOwned.
    if (songData.Price.Type == static_cast<std::int32_t>(PriceType::Free) || songData.Price.Type == 3)
        return true;
    const auto& owned = UserData.ListSongOwned;
    return std::find(owned.begin(), owned.end(), songData.ID) != owned.end();
}

void ProfileManager::UnlockSong(const SongDataModel& song) {
    // Leaving here for owned songs keeps IDs unique in the list and stops a second notice.
    if (IsOwnSong(song)) return;
    UserData.ListSongOwned.push_back(song.ID);
    SaveLocalUserData(false);
    EventDispatcher::Instance().PostEvent(std::string_view(SONG_UNLOCKED), song.ID);
}

bool ProfileManager::IsFavoritedSong(std::int32_t songID) const {
    const auto& list = UserData.ListSongFavorited;
    return std::find(list.begin(), list.end(), songID) != list.end();
}

void ProfileManager::ChangeSongFavoriteStatus(std::int32_t songID) {
    auto& list = UserData.ListSongFavorited;
    auto it = std::find(list.begin(), list.end(), songID);
    if (it != list.end())
        list.erase(it);
    else
        list.push_back(songID);
    SaveLocalUserData(false);
}

std::int32_t ProfileManager::GetTotalStar() const {
    std::int32_t total = 0;
    for (const auto& s : UserData.ListHighScore) total += s.Star;
    return total;
}

// The pointer leads into ListHighScore; a later SaveSongScore that adds a song can invalidate it.
const SongScoreDataModel* ProfileManager::GetSongHighScore(std::int32_t id) const {
    for (const auto& s : UserData.ListHighScore) {
        if (s.ID == id) return &s;
    }
    return nullptr;
}

std::int32_t ProfileManager::GetStarOfSong(std::int32_t songID) const {
    const auto* s = GetSongHighScore(songID);
    return s ? s->Star : 0;
}

std::int32_t ProfileManager::GetScoreOfSong(std::int32_t songID) const {
    const auto* s = GetSongHighScore(songID);
    return s ? s->Score : 0;
}

// Score and stars are raised separately, so the entry may combine two plays: a stored 900 with 2
// stars followed by 800 with 3 stars becomes 900 with 3 stars.
void ProfileManager::SaveSongScore(const SongScoreDataModel& scoreData) {
    auto it = std::find_if(UserData.ListHighScore.begin(), UserData.ListHighScore.end(),
                           [&](const SongScoreDataModel& s) { return s.ID == scoreData.ID; });
    if (it == UserData.ListHighScore.end()) {
        UserData.ListHighScore.push_back(scoreData);
        SaveLocalUserData(false);
        EventDispatcher::Instance().PostEvent(std::string_view(SONG_SCORE_SAVED), scoreData);
        return;
    }
    bool changed = false;
    if (scoreData.Score > it->Score) {
        it->Score = scoreData.Score;
        changed = true;
    }
    if (scoreData.Star > it->Star) {
        it->Star = scoreData.Star;
        changed = true;
    }
    if (changed) SaveLocalUserData(false);
    EventDispatcher::Instance().PostEvent(std::string_view(SONG_SCORE_SAVED), scoreData);
}

// ---- Daily reward date

std::string ProfileManager::DateTimeText(Clock::time_point time) {
    std::time_t t = Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, kDateTimeFormat, &local);
    return buf;
}

std::optional<ProfileManager::Clock::time_point> ProfileManager::ParseDateTimeText(const std::string& text) {
    std::tm local{};
    const char* end = strptime(text.c_str(), kDateTimeFormat, &local);
    // The whole text must match the format; anything left after the seconds makes it unreadable.
    if (end == nullptr || *end != '\0') return std::nullopt;
    // -1 lets mktime work out whether daylight saving applied on that date; 0 would read summer
    // times as standard time.
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    // mktime reports failure as -1, so the one real moment with that value, a second before the
    // epoch, also reads as none.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return Clock::from_time_t(t);
}

std::int32_t ProfileManager::CalendarDaysBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<std::int32_t>((LocalDay(to) - LocalDay(from)).count());
}

bool ProfileManager::IsTodayShowDailyRewardAuto() const {
    return IsTodayShowDailyRewardAuto(Platform::DeviceClock::Now());
}

bool ProfileManager::IsTodayShowDailyRewardAuto(Clock::time_point now) const {
    const std::string text = Platform::PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_SHOW);
    if (text.empty()) return false;
    // Unreadable text is taken as now, which gives 0 days and the answer true. A date of yesterday
    // gives 1 and false; one of tomorrow gives -1 and true.
    const Clock::time_point shown = ParseDateTimeText(text).value_or(now);
    return CalendarDaysBetween(shown, now) <= 0;
}

// ---- Load and save

bool ProfileManager::SaveLocalUserData(bool forceSave) {
    // Loading and creating a profile already hold this lock when they save, so a non-recursive
    // mutex would deadlock here.
    std::lock_guard lock(m_lockSaveData);
    // During a level an unforced change stays in UserData until a later save writes the whole
    // record.
    if (!forceSave &&
        SceneRequest::CurrentScene() == static_cast<std::int32_t>(SceneID::MainGame))
        return false;
    // Comes after the scene check and ignores forceSave, so even a forced save cannot replace the
    // protected file.
    if (m_isSaveBlocked) {
        Log::Error("profile not saved: the unreadable profile file could not be kept aside");
        return false;
    }
    const std::string text = Platform::JsonRecord::ToText(UserData);
    // LoadUserData treats an empty text as an unreadable profile, so one is never written.
    if (text.empty()) return false;
    if (SaveFile::Save(GameDataFilePath::USER_DATA, text)) return true;
    // The write is atomic, so the previous profile is still whole: try once more over it, never
    // delete it first (a second failure would leave no profile at all).
    if (SaveFile::Save(GameDataFilePath::USER_DATA, text)) return true;
    Log::Error("profile could not be saved; the previous save is kept");
    return false;
}

// A favourite list is a list of whole numbers; anything else there is a damaged profile.
bool ProfileManager::FavouritesReadable(std::string_view text) {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(text);
    const Platform::JsonView list = doc.Root().Find("ListSongFavorited");
    // A profile without the member is fine: the list simply stays empty.
    if (!list.IsValid()) return true;
    if (!list.IsArray()) return false;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        std::int64_t id = 0;
        // IDs are 32-bit, so a whole number such as 3000000000 also marks the list as damaged.
        if (!list.At(i).GetInt64(id) || id < INT32_MIN || id > INT32_MAX) return false;
    }
    return true;
}

void ProfileManager::LoadUserData() {
    std::lock_guard lock(m_lockSaveData);
    m_keptAside.reset();
    if (!SaveFile::Exists(GameDataFilePath::USER_DATA)) {
        CreateNewUserData();
        return;
    }
    SaveFile::Failure reason = SaveFile::Failure::None;
    std::optional<std::string> text = SaveFile::Load(GameDataFilePath::USER_DATA, &reason);
    // Members missing from the file keep the values of a new profile, starting coins included.
    UserDataModel loaded;
    // Must come before the parse, which overwrites it when the file has a coin value.
    loaded.Coin = GameManager::Instance().RemoteConfigData().FirstTimeCoin;
    if (text && !text->empty() && Platform::JsonRecord::FromText(*text, loaded)) {
        UserData = std::move(loaded);
        // Checks the raw text, because the record has already been moved into UserData.
        if (!FavouritesReadable(*text)) {
            // The rest of the profile is fine; the file that held the favourites is kept as it
            // was, and the profile goes on without them.
            m_keptAside = SaveFile::SetAside(GameDataFilePath::USER_DATA);
            if (!m_keptAside) {
                m_isSaveBlocked = true;
                return;
            }
            Log::Warning("profile's favourite list unreadable, kept aside as " + *m_keptAside +
                         "; going on without favourites");
            UserData.ListSongFavorited.clear();
            // The old file has just been moved away, so this forced save puts a profile back on
            // disk at once, whatever the scene.
            SaveLocalUserData(true);
        }
        return;
    }
    // Tested before SetAside, so a file that may be intact stays under its own name.
    if (reason == SaveFile::Failure::NoKey) {
        // Without the save settings nothing can be read or written; the file may be fine.
        Log::Error("profile cannot be opened: the save settings are missing");
        UserData = UserDataModel{};
        UserData.Coin = GameManager::Instance().RemoteConfigData().FirstTimeCoin;
        m_isSaveBlocked = true;
        return;
    }
    // Never overwrite the player's progress: the unreadable file goes aside first.
    m_keptAside = SaveFile::SetAside(GameDataFilePath::USER_DATA);
    if (m_keptAside) {
        // Failure::None here means the file opened, but its text was empty or did not parse as a
        // profile.
        const std::string why =
            reason == SaveFile::Failure::None ? "not a profile record" : SaveFile::FailureText(reason);
        Log::Warning("profile unreadable (" + why + "), kept aside as " + *m_keptAside +
                     "; starting a new profile");
    } else {
        // Must be set before CreateNewUserData, whose forced save is then refused: the new profile
        // lives in memory and the unreadable file stays.
        m_isSaveBlocked = true;
    }
    CreateNewUserData();
}

// Replaces the whole profile in memory and saves at once, so a caller must first have dealt with
// any file worth keeping.
void ProfileManager::CreateNewUserData() {
    std::lock_guard lock(m_lockSaveData);
    UserData = UserDataModel{};
    UserData.Coin = GameManager::Instance().RemoteConfigData().FirstTimeCoin;
    SaveLocalUserData(true);
}

}  // namespace Quillfen
