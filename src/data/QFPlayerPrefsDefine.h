#pragma once

namespace Quillfen {

// Keys of the key-value preference store.
struct QFPlayerPrefsDefine {
    static constexpr const char* GM_COUNTRY_CODE = "gm_country_code";
    static constexpr const char* USER_ADS_CONSENT = "user_ads_consent";
    static constexpr const char* SOUND_STATUS = "sound_status";
    static constexpr const char* VIBRATION_STATUS = "vibration_status";
    static constexpr const char* FIRST_TIME_JOINGAME_SHOW_ADS = "first_time_joingame_show_ads";
    static constexpr const char* FIRST_TIME_CHECK_CONSENT = "first_time_check_consent";
    static constexpr const char* FIRST_TIME_JOIN_GAME = "first_time_join_game";
    static constexpr const char* FIRST_TIME_PLAY_GAME = "first_time_play_game";
    static constexpr const char* FIRST_TIME_ACTON_AFTER_PLAY_GAME = "first_time_action_after_play_game";
    static constexpr const char* LAST_SONG_ID = "last_song_id";
    static constexpr const char* DAILY_REWARD_SHOW = "daily_reward_show";
    static constexpr const char* DAILY_REWARD_DAY = "daily_reward_day";
    static constexpr const char* DAILY_ACHIEVEMENTS = "daily_achievements";
    // Milliseconds the player hears the music late (a positive offset holds the road back).
    static constexpr const char* AUDIO_OFFSET_MS = "audio_offset_ms";
    // The median hit timing of the last played levels, in ms, newest last, comma-separated.
    static constexpr const char* HIT_TIMING_MEDIANS = "hit_timing_medians";
};

}  // namespace Quillfen
