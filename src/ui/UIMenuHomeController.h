#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/SongDataModel.h"
#include "platform/engine/Component.h"
#include "ui/DoubleBackToLeave.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

class UIUserController;
class UISongList;

// The home screen: counts the visits of this run, shows the configured home theme, restarts the
// last song's preview, opens the daily reward by itself once a day, opens a song's leaderboard for
// the rows, and leaves the game on a second back press.
class UIMenuHomeController : public Platform::Component {
public:
    static constexpr const char* POPUP_DAILY_REWARD = "Prefabs/UI_PopUp_DailyReward";
    static constexpr const char* POPUP_LEADERBOARD_SONG = "Prefabs/UI_PopUp_LeaderboardSong";
    // Posted (by name) when the player leaves the game from the home screen.
    static constexpr const char* QUIT_GAME = "QuitGame";

    // Home screens created in this run.
    static inline std::int32_t m_countTimeBackHome = 0;

    std::vector<Platform::Node*> m_objThemes;
    UIUserController* m_userController = nullptr;
    UISongList* m_songList = nullptr;
    // Shown while a back press waits for its second.
    Platform::Node* m_objBackNotice = nullptr;

    void ShowDailyReward();
    void ShowLeaderboardSong(const SongDataModel& song);
    void OnButtonBack();
    // Opens the row of the song a house ad was clicked for, once: the song waiting in the ads
    // layer is taken.
    void OpenHouseAdSong();
    void ApplyTheme();

    // Which theme object shows for a configured index and a number of themes (-1: none).
    static int ThemeToShow(std::int32_t configured, std::size_t themes);
    // Whether the daily reward opens by itself on this visit.
    static bool ShouldShowDailyReward(std::int32_t visits, std::int32_t countToShow, bool enabled, bool shownToday);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    DoubleBackToLeave m_back;
    std::optional<std::int32_t> m_backAction;
    std::uint64_t m_houseAdListener = 0;
};

}  // namespace Quillfen
