#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "data/SongDataModel.h"
#include "level/LevelTally.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Quillfen::Platform {
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {
class UIPopUp;
}

namespace Quillfen::Corvala {

// The result scene that follows every level, finished or left after a death: pays the coins,
// keeps the best score and stars, animates the stars, lists songs to play next, opens the chest
// when enough keys are held, and offers home, replay and the next song.
class GameResultController : public Platform::Component {
public:
    static constexpr const char* POPUP_CHEST = "Prefabs/UI_PopUp_Chest";
    static constexpr const char* POPUP_LEADERBOARD_SONG = "Prefabs/UI_PopUp_LeaderboardSong";

    // The first result screen of the installation, until it is left.
    static inline bool FirstTimeActionAfterPlayGame = false;
    // Makes one song item of the list under the content node (the song list's item, set by the
    // scene that has one); returns its node.
    using SongItemMaker =
        std::function<Platform::Node*(GameResultController&, const SongDataModel&, int index, Platform::Node& content)>;

    struct Parts {
        Platform::Text* songName = nullptr;
        Platform::Text* score = nullptr;
        Platform::Text* coinAdd = nullptr;
        Platform::Node* content = nullptr;
        std::vector<Platform::Node*> starsActive;
        Platform::Node* nextSong = nullptr;
        std::array<Platform::Node*, 2> replay{};  // below three stars, from three stars on
        SongItemMaker songItem;
        // The counters panel: what became of the chart's notes (the rows add up to the notes),
        // the glass boxes shot, the best combo, where the coins came from and a new best score.
        struct Counters {
            Platform::Text* notes = nullptr;
            Platform::Text* hits = nullptr;
            Platform::Text* hitKinds = nullptr;
            Platform::Text* missed = nullptr;
            Platform::Text* gates = nullptr;
            Platform::Text* closing = nullptr;
            Platform::Text* notReached = nullptr;
            Platform::Text* wrongShots = nullptr;
            Platform::Text* bestCombo = nullptr;
            Platform::Text* coinsFrom = nullptr;
            Platform::Node* newBest = nullptr;
        } counters;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }

    float m_timeStarAppear = 0.4f;

    void OnButtonHome();
    void OnButtonReplay();
    void OnButtonNextSong();
    void ShowLeaderboardSong(const SongDataModel& songData);

    // What the screen worked out, for tests and scripts.
    std::int32_t CoinsAdded() const { return m_coinsAdded; }
    const std::optional<SongDataModel>& NextSong() const { return m_nextSongData; }
    const std::vector<Platform::Node*>& SongsDisplayed() const { return m_listSongDisplayed; }
    int StarsShown() const { return m_starsShown; }
    bool IsStartDone() const { return m_startDone; }
    const LevelTally::Counts& Tally() const { return m_tally; }
    bool IsNewBest() const { return m_newBest; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    Platform::Routine IEStart();
    // Signed in: the song's online leaderboard gets the player's best score.
    void PostBestScoreOnline(std::int32_t songID);
    Platform::Routine IEStarAnimation(std::int32_t stars);
    void ShowCounters(std::int32_t coinsForScore);
    void CreateSong();
    void GetNextSongAvailable();
    static void TrackFirstAction(bool first, const char* value);
    static UIPopUp* OpenPopup(const char* resourcePath, PopUpAppearType appear);

    Parts m_parts;
    std::vector<Platform::Node*> m_listSongDisplayed;
    std::optional<SongDataModel> m_nextSongData;
    std::int32_t m_coinsAdded = 0;
    int m_starsShown = 0;
    bool m_startDone = false;
    LevelTally::Counts m_tally;
    bool m_newBest = false;
};

}  // namespace Quillfen::Corvala
