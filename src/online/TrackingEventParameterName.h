/*
 * Holds the keys under which TrackingManager attaches values to its song events; senders share
 * these constants so that the same value goes under the same key in each event.
 */
#pragma once

namespace Quillfen {

// Names of the parameters of analytics events.
struct TrackingEventParameterName {
    static constexpr const char* ACCUMULATED_COUNT = "accumulated_count";
    static constexpr const char* CONNECTION = "connection";
    static constexpr const char* SONG_NAME = "song_name";
    static constexpr const char* SONG_PROGRESS = "song_progress";
    static constexpr const char* SONG_LAST_NOTE = "song_last_note";
    static constexpr const char* SONG_UNLOCK_TYPE = "song_unlock_type";
    static constexpr const char* SONG_PLAY_TYPE = "song_play_type";
    static constexpr const char* SONG_ORDER = "song_order";
};

}  // namespace Quillfen
