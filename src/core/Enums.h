#pragma once

#include <cstdint>

namespace Quillfen {

// Identifiers of the enumeration-keyed event bus. 14 to 16 are not used.
enum class QFEventID : std::int32_t {
    None = 0,
    OnlineInitSuccess = 1,
    OnlineLoadRemoteCompleted = 2,
    OnlineSignInSuccess = 3,
    OnlineSignOut = 4,
    OnlineGetUserDatabaseSuccess = 5,  // parameter: JSON text
    OnlineGetUserDatabaseFailed = 6,
    SocialInitSuccess = 7,
    SocialLoadAvatarSuccess = 8,
    SocialSigninFailed = 9,
    SocialSigninSuccess = 10,
    SocialSignOut = 11,
    AdsStartWaitToShow = 12,
    AdsWaitCompleted = 13,
    DownloadSongFailed = 17,
    LoadSongDownloadStart = 18,
    LoadSongSuccess = 19,
    LoadSongFailed = 20,
    LoadSongMP3Success = 21,
    AchievementDisplayStatus = 22,
    CoinChanged = 23,
    ListSongRefresh = 24,
    GetLeaderboardSong = 25,  // parameter: the query result
};

// Scene build indices.
enum class SceneID : std::int32_t {
    SplashScreen = 0,
    MenuHome = 1,
    MainGame = 2,
    GameResult = 3,
    LoadingScene = 4,
};

// Sound effects, and at the same time the kind of a chart note (its NoteID).
enum class SoundType : std::int32_t {
    NONE = 0,
    SOUND_GUN_1 = 1,
    SOUND_GUN_2 = 2,
    SOUND_GUN_Cannon = 3,
    SOUND_GUN_Machine = 4,  // held note
    SOUND_GUN_Change = 5,   // colour-switch box
    SOUND_GUN_ReLoad = 6,
    Sound_GUN_Hit_Coin = 7,
    Sound_FireWork = 8,
};

// Price of a song. The value 3 has no name of its own and means free; songs of price 3 or 4
// are always owned.
enum class PriceType : std::int32_t {
    None = 0,
    Ads = 1,
    Coin = 2,
    Free = 4,
    Level = 5,
    Gacha = 6,
    DailyReward = 7,
};

// Catalogue tags.
enum class SongTag : std::int32_t {
    None = 0,
    Vocals = 1,
    Instrumentals = 2,
    Hot = 3,
    New = 4,
    EDM = 5,
    Pop = 6,
    Rock = 7,
    HipHop = 8,
    Classical = 9,
    Dance = 10,
    Country = 11,
    RnB = 12,
    Folk = 13,
    Jazz = 14,
    Blue = 15,
    Latin = 16,
};

enum class RewardType : std::int32_t {
    None = 0,
    Coin = 1,
    Life = 2,
    Song = 3,
};

enum class AchievementTag : std::int32_t {
    Daily = 0,
    Once = 1,
};

// Opening animation of a popup.
enum class PopUpAppearType : std::int32_t {
    None = 0,
    MoveDownToUp = 1,
    MoveUpToDown = 2,
    ScaleSmallToBig = 3,
    ScaleFromButton = 4,
};

}  // namespace Quillfen
