#pragma once

namespace Quillfen {

// Values of analytics parameters: connection states and song play types.
struct TrackingEventParameterValue {
    static constexpr const char* ONLINE = "online";
    static constexpr const char* OFFLINE = "offline";
    static constexpr const char* HOME = "home";
    static constexpr const char* RESULT = "result";
    static constexpr const char* REPLAY = "replay";
    static constexpr const char* NEXT_SONG = "next_song";
};

}  // namespace Quillfen
