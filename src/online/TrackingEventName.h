/*
 * Keeps the analytics event names as named constants, so a misspelt name stops the build instead
 * of reaching the analytics service as a different event. Static constexpr members are implicitly
 * inline since C++17, so the header can be included in many places without a definition in a .cpp
 * file. TrackingManager uses the song_start, song_end, song_completed and song_fail texts twice:
 * as the event's name and as the first part of a stored counter's key.
 */
#pragma once

namespace Quillfen {

// Names of the analytics events the game sends.
struct TrackingEventName {
    static constexpr const char* USER_LOCATION_DETECTED = "user_location_detected";
    static constexpr const char* CHECK_USER_EU_REGION = "check_user_eu_region";
    static constexpr const char* FIRST_TIME_JOIN_GAME = "first_time_join_game";
    static constexpr const char* FIRST_TIME_DIE = "first_time_die";
    static constexpr const char* FIRST_TIME_CONTINUE = "first_time_continue";
    static constexpr const char* FIRST_TIME_END_GAME = "first_time_end_game";
    static constexpr const char* FIRST_TIME_ACTION_AFTER_PLAY_GAME = "first_time_action_after_play_game";
    static constexpr const char* VIEW_ADS_REWARDED_VIDEO_REQUEST = "view_ads_rewarded_video_request";
    static constexpr const char* VIEW_ADS_REWARDED_VIDEO_SHOW = "view_ads_rewarded_video_show";
    static constexpr const char* VIEW_ADS_REWARDED_VIDEO_SUCCESS = "view_ads_rewarded_video_success";
    static constexpr const char* VIEW_ADS_REWARDED_VIDEO_FAILED = "view_ads_rewarded_video_failed";
    static constexpr const char* VIEW_ADS_INTERSTITIAL_NO_NETWORK = "view_ads_interstitial_no_network";
    static constexpr const char* VIEW_ADS_INTERSTITIAL_SHOW = "view_ads_interstitial_show";
    static constexpr const char* VIEW_ADS_INTERSTITIAL_SUCCESS = "view_ads_interstitial_success";
    static constexpr const char* VIEW_ADS_INTERSTITIAL_CLICK = "view_ads_interstitial_click";
    static constexpr const char* VIEW_ADS_INTERSTITIAL_FAILED = "view_ads_interstitial_failed";
    static constexpr const char* VIEW_ADS_BANNER_CLICK = "view_ads_banner_click";
    static constexpr const char* VIEW_ADS_NATIVE_CLICK = "view_ads_native_click";
    static constexpr const char* VIEW_ADS_TO_UNLOCK_SONG = "view_ads_to_unlock_song";
    static constexpr const char* VIEW_ADS_TO_UNLOCK_SONG_RESULT = "view_ads_to_unlock_song_result";
    static constexpr const char* VIEW_ADS_TO_CONTINUE = "view_ads_to_continue";
    static constexpr const char* VIEW_ADS_TO_DAILYREWARD = "view_ads_to_dailyreward";
    static constexpr const char* VIEW_ADS_TO_REWARD_COIN = "view_ads_to_reward_coin";
    static constexpr const char* COIN_TO_UNLOCK_SONG = "coin_to_unlock_song";
    static constexpr const char* DOWNLOAD_FILE_FAILED = "download_file_failed";
    static constexpr const char* DOWNLOAD_FILE_BACKUP_URL_START = "download_file_backup_url_start";
    static constexpr const char* DOWNLOAD_FILE_BACKUP_URL_SUCCESS = "download_file_backup_url_success";
    static constexpr const char* DOWNLOAD_FILE_CANCEL = "download_file_cancel";
    static constexpr const char* DOWNLOAD_FILE_NO_NETWORK = "download_file_no_network";
    static constexpr const char* SONG_DISPLAY = "song_display";
    // Song 12 counts its starts under the preference key "song_start_12", so changing this text
    // would also restart the count at 0.
    static constexpr const char* SONG_START = "song_start";
    // Sent with the same parameters as song_fail, progress and last note included, but counted
    // under its own key.
    static constexpr const char* SONG_END = "song_end";
    // Sent without progress or last note, unlike song_end and song_fail; it too has its own count
    // for each song.
    static constexpr const char* SONG_COMPLETED = "song_completed";
    // TrackingManager builds this event and song_end in one shared method, so a parameter added
    // there appears in both.
    static constexpr const char* SONG_FAIL = "song_fail";
    static constexpr const char* POPUP_DAILYREWARD_SHOW = "popup_dailyreward_show";
    static constexpr const char* POPUP_DAILYREWARD_CLOSE = "popup_dailyreward_close";
    static constexpr const char* VIEW_ADS_TO_TAKE_KEY = "view_ads_to_take_key";
    static constexpr const char* POPUP_CHEST_SHOW = "popup_chest_show";
    static constexpr const char* POPUP_CHEST_CLOSE = "popup_chest_close";
};

}  // namespace Quillfen
