/*
 * Holds base names without a file extension, so that one name can serve both the packaged resource
 * and the saved copy.
 */
#pragma once

namespace Quillfen {

// Names of the game's data files and resource paths.
struct GameDataFilePath {
    static constexpr const char* GAME_CONFIG_VERSION_PATH = "GameConfigVersion";
    static constexpr const char* GAME_CONFIG_PATH = "GameConfig";
    // A stem: a song index, country code or region ID may be appended to choose a particular
    // catalogue.
    static constexpr const char* LIST_SONG_SERVERS_PATH = "ListSongServers";
    static constexpr const char* USER_DATA = "user_data";
    static constexpr const char* DEBUG_DATA = "debug_data";
    static constexpr const char* MUSIC_PATH = "Music";
    static constexpr const char* REMOTE_CONFIG_PATH = "RemoteConfigData";
    static constexpr const char* ACHIEVEMENT_DATA = "Database/Achievement";
    static constexpr const char* ACHIEVEMENT_PROPERTY = "Database/AchievementProperty";
    static constexpr const char* UI_POPUP_DAILY_REWARD = "Prefabs/UI_PopUp_DailyReward";
};

}  // namespace Quillfen
