#pragma once

namespace Quillfen {

namespace Platform {
class Node;
}
class UIPopUp;

// The song leaderboard's nodes: the song, the player's own row and the board's rows in a scrolling list.
class LeaderboardSongPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
