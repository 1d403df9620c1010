#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "data/LeaderboardSongData.h"
#include "data/SongDataModel.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpLeaderboardSongItem;

// A song's leaderboard: the song's name, the player's own best in their own row, and the online
// leaderboard's best players, highest first, each with avatar, position, name and score. The
// player's position comes from the board when they are on it.
class UIPopUpLeaderboardSong : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_LeaderboardSong";

    Platform::Text* m_txtSongName = nullptr;
    UIPopUpLeaderboardSongItem* m_yourScore = nullptr;
    // The rows of other players, in screen order; hidden when the board has fewer entries.
    std::vector<UIPopUpLeaderboardSongItem*> m_rows;
    // "Loading", "No scores yet" or "Offline", where the rows would be.
    Platform::Text* m_txtStatus = nullptr;

    // Shows a song: its name, the player's row, and asks the online leaderboard for the rest.
    void SetUp(const SongDataModel& song);
    void UpdateView() override;
    // Fills the rows from a leaderboard answer (the entries lowest first, as the service keeps
    // them); entries of another song are left out.
    void ShowEntries(const std::vector<LeaderboardSongData>& lowestFirst);

    // The player's own row: their name (or "Me"), their best score on the song (0 without one).
    static LeaderboardSongData OwnEntry(const SongDataModel& song);
    // The board for display: only this song's entries, highest first.
    static std::vector<LeaderboardSongData> Ranked(std::int32_t songID,
                                                   const std::vector<LeaderboardSongData>& lowestFirst);

    std::int32_t SongID() const { return m_songID; }
    std::int32_t ShownRows() const { return m_shownRows; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetStatus(const std::string& term);

    std::int32_t m_songID = 0;
    std::int32_t m_shownRows = 0;
    bool m_isSetUp = false;
    // A query is to be sent in the next frame.
    bool m_queryDue = false;
    // Queries sent whose answers have not come.
    int m_pendingQueries = 0;
    EventDispatcher::ListenerId m_boardListener = 0;
};

}  // namespace Quillfen
