#pragma once

namespace Quillfen {

// The counters the game feeds.
struct AchievementID {
    static constexpr const char* PLAY_SONG = "play_song";
    static constexpr const char* REVIVE = "revive";
    static constexpr const char* UNLOCK_SONG = "unlock_song";
    static constexpr const char* GET_STAR = "get_star";
    static constexpr const char* DAILY_3_STAR = "daily_3_star";
    static constexpr const char* SIGNIN_SOCIAL = "signin_social";
    // Songs played today: the daily twin of PLAY_SONG, so that the daily reset leaves the
    // lifetime count alone.
    static constexpr const char* DAILY_PLAY_SONG = "daily_play_song";
};

}  // namespace Quillfen
