#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/SingletonMono.h"
#include "data/LeaderboardSongData.h"
#include "platform/engine/Routine.h"

namespace Quillfen {

namespace Platform {
class OnlineSuite;
class RemoteValues;
}  // namespace Platform

// The game's door to the online service suite: start-up with the dependency check, the remote
// configuration copied field by field into the game's record, sign-in with the social login's
// token, the user record and the song leaderboards. Every answer is handled on the main thread,
// and each step is announced on the event bus.
class OnlineServicesManager : public SingletonMono<OnlineServicesManager> {
public:
    static constexpr const char* AB_SEGMENT = "absegment";
    static constexpr const char* USER_DATABASE = "user_database";
    static constexpr const char* USER_ID = "user_id";
    static constexpr const char* LEADERBOARD_SONG = "leaderboard_song";
    static constexpr const char* LEADERBOARD_SONG_INDEX = "Score";
    // Rows a song leaderboard shows.
    static constexpr int LEADERBOARD_SIZE = 20;

    // The suite is ready; events are queued for the analytics service until it is.
    static inline bool IsInitSuccess = false;

    // When set, user-record answers are ignored.
    bool WasGetUserDataFailed = false;
    // Run when a user-record read finds no record.
    std::function<void()> CreateNewUserDatabase;

    // Once: offline, the remote step counts as done at once; else the dependency check, then the
    // remote fetch, the sign-in service and the database.
    void Initialize();
    bool IsInit() const { return m_isInit; }
    // The remote configuration has been applied, or there was no network to fetch it.
    bool IsLoadRemoteSuccess() const { return m_isLoadRemoteSuccess; }

    // The signed-in user's id; empty when nobody is signed in.
    std::string UserID() const;
    Platform::OnlineSuite& OnlineData() const;
    static bool IsNetworkAvaiable();

    void SetCurrentScreen(const std::string& screenName);
    // Records the user property "absegment" (an empty value as "unknow"), waiting up to about
    // 10 s for the suite to be ready.
    void SetUserProperti(const std::string& segmentValue);
    void SignOut();

    void GetUserDatabase(const std::string& userID);
    void SaveUserDatabase(const std::string& userData, const std::string& userID);
    // Writes the entry at "leaderboard_song"/<SongID>/<signed-in user>, replacing the last one.
    void UpdateSongScore(const LeaderboardSongData& entry);
    // Posts GetLeaderboardSong with the 20 highest entries (a std::vector<LeaderboardSongData>,
    // lowest first), or with no parameter when the query failed.
    void GetLeaderboardSong(std::int32_t songID);

    // The user property last recorded, for tools and tests.
    const std::string& LastUserProperty() const { return m_lastUserProperty; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FetchRemoteConfig();
    void ApplyRemoteValues(const Platform::RemoteValues& values);
    void OnSocialSigninSuccess();
    Platform::Routine IESetUserProperti(std::string segmentValue);

    bool m_isInit = false;
    bool m_isLoadRemoteSuccess = false;
    std::string m_lastUserProperty;
    EventDispatcher::ListenerId m_signinListener = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
