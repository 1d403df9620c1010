#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "data/SongDataModel.h"
#include "data/UserDataModel.h"

namespace Quillfen {

// The player's profile: coins, owned and favourite songs, best results, keys. Kept in the save
// file "user_data" and written after every change made outside a level.
class ProfileManager : public SingletonMono<ProfileManager> {
public:
    using Clock = std::chrono::system_clock;

    // Starts the achievement engine once the profile is loaded; set by the achievement engine.
    static inline std::function<void()> AchievementManagerInitialize;
    // String-keyed notices on the event bus: a song became owned (parameter: the song's ID), and
    // a played result was handed in (parameter: that result's SongScoreDataModel, best or not).
    static constexpr const char* SONG_UNLOCKED = "ProfileSongUnlocked";
    static constexpr const char* SONG_SCORE_SAVED = "ProfileSongScoreSaved";

    UserDataModel UserData;

    // Loads the profile once per process, then starts the achievement engine.
    void Initialize();
    bool IsInit() const { return m_isInit; }

    std::int32_t Coin() const { return UserData.Coin; }
    // A different value is stored, announced with CoinChanged and saved.
    void Coin(std::int32_t value);
    std::int32_t KeyCollected() const { return UserData.KeyCollected; }
    // Values from 0 to 3 that differ from the current one are stored and saved; others ignored.
    void KeyCollected(std::int32_t value);
    const std::string& Name() const { return UserData.Name; }
    const std::vector<std::int32_t>& ListSongFavorite() const { return UserData.ListSongFavorited; }
    const std::string& AchievementUserValue() const { return UserData.AchievementUserValue; }
    void AchievementUserValue(const std::string& value);
    const std::string& AchievementPropertiesValue() const { return UserData.AchievementPropertiesValue; }
    void AchievementPropertiesValue(const std::string& value);

    bool IsOwnSong(const SongDataModel& songData) const;
    void UnlockSong(const SongDataModel& song);
    bool IsFavoritedSong(std::int32_t songID) const;
    void ChangeSongFavoriteStatus(std::int32_t songID);

    std::int32_t GetTotalStar() const;
    std::int32_t GetStarOfSong(std::int32_t songID) const;
    std::int32_t GetScoreOfSong(std::int32_t songID) const;
    const SongScoreDataModel* GetSongHighScore(std::int32_t id) const;
    void SaveSongScore(const SongScoreDataModel& scoreData);

    // Whether the daily reward was already shown today (or on a later date).
    bool IsTodayShowDailyRewardAuto() const;
    bool IsTodayShowDailyRewardAuto(Clock::time_point now) const;
    // The local date-time text stored under "daily_reward_show", and its reading.
    static std::string DateTimeText(Clock::time_point time);
    static std::optional<Clock::time_point> ParseDateTimeText(const std::string& text);
    // Calendar days (local dates) from one time to another: 1 from 23:59 to 00:01 next day.
    static std::int32_t CalendarDaysBetween(Clock::time_point from, Clock::time_point to);

    // Writes the profile; outside a level always, inside only when forced. False when nothing
    // was written.
    bool SaveLocalUserData(bool forceSave);
    void LoadUserData();
    static bool FavouritesReadable(std::string_view text);
    void CreateNewUserData();

    // The name of the damaged profile kept aside by the last load, if any.
    const std::optional<std::string>& KeptAsideFile() const { return m_keptAside; }

private:
    bool m_isInit = false;
    // Set when a damaged profile could not be moved aside: the file is then never overwritten.
    bool m_isSaveBlocked = false;
    std::optional<std::string> m_keptAside;

    static inline std::recursive_mutex m_lockSaveData;
};

}  // namespace Quillfen
