#include "ui/UIPopUpLeaderboardSong.h"

#include <algorithm>
#include <any>

#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/OnlineServicesManager.h"
#include "platform/engine/Node.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpLeaderboardSongItem.h"

namespace Quillfen {

namespace {
constexpr const char* kMe = "Me";
}

LeaderboardSongData UIPopUpLeaderboardSong::OwnEntry(const SongDataModel& song) {
    LeaderboardSongData own;
    const ProfileManager& profile = ProfileManager::Instance();
    own.UserName = profile.Name().empty() ? kMe : profile.Name();
    // Signed in, the row wears the player's own avatar.
    if (OnlineServicesManager::HasInstance()) own.UserID = OnlineServicesManager::Instance().UserID();
    own.SongID = song.ID;
    if (const SongScoreDataModel* best = profile.GetSongHighScore(song.ID)) own.Score = best->Score;
    return own;
}

std::vector<LeaderboardSongData> UIPopUpLeaderboardSong::Ranked(std::int32_t songID,
                                                               const std::vector<LeaderboardSongData>& lowestFirst) {
    std::vector<LeaderboardSongData> ranked;
    for (auto it = lowestFirst.rbegin(); it != lowestFirst.rend(); ++it) {
        if (it->SongID == songID) ranked.push_back(*it);
    }
    // The service sends them ordered; a stable sort keeps its order for equal scores.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const LeaderboardSongData& a, const LeaderboardSongData& b) { return a.Score > b.Score; });
    return ranked;
}

void UIPopUpLeaderboardSong::UpdateView() {
    // Opened by path with no song given: the song the player is on.
    if (!m_isSetUp) SetUp(GameManager::Instance().CurrentSong);
}

void UIPopUpLeaderboardSong::SetUp(const SongDataModel& song) {
    m_isSetUp = true;
    m_songID = song.ID;
    if (m_txtSongName != nullptr) m_txtSongName->text = song.Name;
    if (m_yourScore != nullptr) m_yourScore->Setup(OwnEntry(song), -1);
    for (UIPopUpLeaderboardSongItem* row : m_rows) row->GetNode().SetActive(false);
    m_shownRows = 0;
    if (!OnlineServicesManager::IsInitSuccess) {
        m_queryDue = false;
        SetStatus("LEADERBOARD_OFFLINE");
        return;
    }
    // Asked in the next frame, so a popup opened by path and then given its song asks once.
    m_queryDue = true;
    SetStatus("LEADERBOARD_LOADING");
}

void UIPopUpLeaderboardSong::Update() {
    if (!m_queryDue) return;
    m_queryDue = false;
    ++m_pendingQueries;
    OnlineServicesManager::Instance().GetLeaderboardSong(m_songID);
}

void UIPopUpLeaderboardSong::ShowEntries(const std::vector<LeaderboardSongData>& lowestFirst) {
    const std::vector<LeaderboardSongData> ranked = Ranked(m_songID, lowestFirst);
    const std::string me = OnlineServicesManager::HasInstance() ? OnlineServicesManager::Instance().UserID() : "";
    m_shownRows = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        UIPopUpLeaderboardSongItem* row = m_rows[i];
        row->GetNode().SetActive(i < ranked.size());
        if (i >= ranked.size()) continue;
        row->Setup(ranked[i], static_cast<std::int32_t>(i + 1));
        ++m_shownRows;
    }
    // The player's own position, when the board holds them.
    if (m_yourScore != nullptr && !me.empty()) {
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            if (ranked[i].UserID != me) continue;
            if (m_yourScore->m_txtIndex != nullptr) m_yourScore->m_txtIndex->text = std::to_string(i + 1);
            break;
        }
    }
    SetStatus(ranked.empty() ? "LEADERBOARD_EMPTY" : "");
}

void UIPopUpLeaderboardSong::OnEnable() {
    // Listening before the showing asks, so no answer can slip past.
    m_boardListener =
        EventDispatcher::Instance().RegisterListener(QFEventID::GetLeaderboardSong, [this](const std::any& answer) {
            // Only the answer to the latest question counts (answers come in the order asked).
            if (m_pendingQueries == 0 || --m_pendingQueries > 0) return;
            if (const auto* entries = std::any_cast<std::vector<LeaderboardSongData>>(&answer)) {
                ShowEntries(*entries);
            } else {
                SetStatus("LEADERBOARD_FAILED");
            }
        });
    UIPopUp::OnEnable();
}

void UIPopUpLeaderboardSong::OnDisable() {
    if (m_boardListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::GetLeaderboardSong, m_boardListener);
    m_boardListener = 0;
    // Shown again later, it asks again: the board may have moved on.
    m_isSetUp = false;
    m_queryDue = false;
    m_pendingQueries = 0;
}

void UIPopUpLeaderboardSong::SetStatus(const std::string& term) {
    if (m_txtStatus == nullptr) return;
    m_txtStatus->text = term.empty() ? "" : ScriptLocalization::Get(term);
    m_txtStatus->GetNode().SetActive(!term.empty());
}

}  // namespace Quillfen
