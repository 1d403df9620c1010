/*
 * Starts the online suite, brings its remote configuration into the game's record and passes
 * sign-in, user-record and leaderboard requests on to it. Awake leads to Initialize, which checks
 * the network, then the suite's dependencies, then starts the fetch and sets IsInitSuccess, the
 * flag that screen names and database requests wait behind. Answers arrive in callbacks, which
 * check a shared m_alive flag first and then report through the event bus.
 */
#include "online/OnlineServicesManager.h"

#include "data/GameManager.h"
#include "data/RemoteConfigDataModel.h"
#include "data/RemoteValueSource.h"
#include "online/SocialLoginManager.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonRecord.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/OnlineSuite.h"

namespace Quillfen {
namespace {

// The fetched values as the record's source. A key the service does not hold is left alone.
class FetchedValues : public RemoteValueSource {
public:
    explicit FetchedValues(const Platform::RemoteValues& values) : m_values(values) {}
    std::string StringValue(std::string_view key) const override { return m_values.StringValue(key); }
    bool BooleanValue(std::string_view key) const override { return m_values.BooleanValue(key); }
    std::int64_t LongValue(std::string_view key) const override { return m_values.LongValue(key); }
    double DoubleValue(std::string_view key) const override { return m_values.DoubleValue(key); }
    bool HasValue(std::string_view key) const override { return m_values.Has(key); }

private:
    // A reference, not a copy, so this adapter must not outlive the fetched values.
    // ApplyRemoteValues uses it as a temporary within one statement.
    const Platform::RemoteValues& m_values;
};

constexpr int kUserPropertyChecks = 10;

}  // namespace

void OnlineServicesManager::Awake() {
    m_signinListener = EventDispatcher::Instance().RegisterListener(
        QFEventID::SocialSigninSuccess, [this](const std::any&) { OnSocialSigninSuccess(); });
    // Applying a record reports its test segment as the screen name.
    GameManager::OnlineServicesSetABSegment = [this](const std::string& segment) { SetCurrentScreen(segment); };
    // Comes last because offline it posts its event at once; the listener and the segment hook are
    // in place by then.
    Initialize();
}

// Pending answers hold their own share of m_alive, so the flag outlives this object. Once it is
// false they return before using `this`.
void OnlineServicesManager::OnDestroy() {
    *m_alive = false;
    // Asks first, as the dispatcher may already be gone at shutdown.
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::SocialSigninSuccess, m_signinListener);
    // The hook captured `this`, so leaving it set would let a later record update call into a
    // destroyed object.
    GameManager::OnlineServicesSetABSegment = nullptr;
    SingletonMono::OnDestroy();
}

Platform::OnlineSuite& OnlineServicesManager::OnlineData() const {
    return Platform::OnlineSuite::Instance();
}

bool OnlineServicesManager::IsNetworkAvaiable() {
    return Platform::NetworkReachability::IsReachable();
}

std::string OnlineServicesManager::UserID() const {
    return OnlineData().CurrentUserID();
}

void OnlineServicesManager::Initialize() {
    if (m_isInit) return;
    // Set before any answer is known and not cleared again, so a second call does nothing, even
    // after an offline start.
    m_isInit = true;
    if (!IsNetworkAvaiable()) {
        // Set before the event, so listeners that ask IsLoadRemoteSuccess get true. Those that
        // register later can read the flag instead.
        m_isLoadRemoteSuccess = true;
        EventDispatcher::Instance().PostEvent(QFEventID::OnlineLoadRemoteCompleted);
        return;
    }
    OnlineData().CheckDependencies([this, alive = m_alive](bool available) {
        if (!*alive) return;
        // The loading step is announced as over so the game can go on, but both success flags stay
        // false and the online requests remain switched off.
        if (!available) {
            Platform::Log::Warning("online services are not available; playing on the stored configuration");
            EventDispatcher::Instance().PostEvent(QFEventID::OnlineLoadRemoteCompleted);
            return;
        }
        FetchRemoteConfig();
        IsInitSuccess = true;
        // The answer is handled on the main thread, so the ready notice's listeners run there.
        EventDispatcher::Instance().PostEvent(QFEventID::OnlineInitSuccess);
    });
}

void OnlineServicesManager::FetchRemoteConfig() {
    OnlineData().FetchRemoteConfig([this, alive = m_alive](std::optional<Platform::RemoteValues> values) {
        if (!*alive) return;
        if (!values) {
            Platform::Log::Warning("remote configuration fetch failed; the stored one stays");
            return;
        }
        ApplyRemoteValues(*values);
    });
}

// The record is overwritten in place, then handed to the game, and the event comes last, so its
// listeners find the new values in use and the success flag set.
void OnlineServicesManager::ApplyRemoteValues(const Platform::RemoteValues& values) {
    GameManager& game = GameManager::Instance();
    RemoteConfigDataModel& record = game.RemoteConfigData();
    FetchedValues(values).OverwriteRecord(record);
    m_isLoadRemoteSuccess = true;
    game.UpdateNewRemoteconfig(record);
    EventDispatcher::Instance().PostEvent(QFEventID::OnlineLoadRemoteCompleted);
}

void OnlineServicesManager::OnSocialSigninSuccess() {
    const auto token = SocialLoginManager::Instance().CurrentAccessToken();
    // A sign-in without a token is ignored, and a refused credential posts no event.
    if (!token) return;
    OnlineData().SignInWithCredential(token->TokenString, [alive = m_alive](bool ok) {
        if (!*alive || !ok) return;
        EventDispatcher::Instance().PostEvent(QFEventID::OnlineSignInSuccess);
    });
}

void OnlineServicesManager::SetCurrentScreen(const std::string& screenName) {
    // A name given before the suite is ready is dropped, whereas SetUserProperti waits and tries
    // again.
    if (!IsInitSuccess) return;
    OnlineData().SetCurrentScreen(screenName);
}

void OnlineServicesManager::SetUserProperti(const std::string& segmentValue) {
    const std::string value = segmentValue.empty() ? "unknow" : segmentValue;
    if (IsInitSuccess) {
        m_lastUserProperty = value;
        OnlineData().SetUserProperty(AB_SEGMENT, value);
        return;
    }
    StartRoutine(IESetUserProperti(value));
}

// The value is taken by copy because the routine outlives the caller's string. It waits before
// each check, so the first comes after about 1 s and the tenth after about 10 s; if the suite is
// still not ready, the value is given up and LastUserProperty stays unchanged.
Platform::Routine OnlineServicesManager::IESetUserProperti(std::string segmentValue) {
    for (int check = 0; check < kUserPropertyChecks; ++check) {
        co_await Platform::WaitForSecondsRealtime(1.0f);
        if (IsInitSuccess) {
            m_lastUserProperty = segmentValue;
            OnlineData().SetUserProperty(AB_SEGMENT, segmentValue);
            co_return;
        }
    }
}

void OnlineServicesManager::SignOut() {
    OnlineData().SignOut();
    EventDispatcher::Instance().PostEvent(QFEventID::OnlineSignOut);
}

void OnlineServicesManager::GetUserDatabase(const std::string& userID) {
    if (!IsInitSuccess || userID.empty()) return;
    OnlineData().ReadOnce(std::string(USER_DATABASE) + "/" + userID,
                          [this, alive = m_alive](const Platform::OnlineSuite::DatabaseAnswer& answer) {
                              // Read when the answer arrives, so setting WasGetUserDataFailed also
                              // silences a request already under way.
                              if (!*alive || WasGetUserDataFailed) return;
                              // A failed read is kept apart from a missing record. Treating it as
                              // missing would run CreateNewUserDatabase for a user who may already
                              // have one.
                              if (!answer.Ok) {
                                  EventDispatcher::Instance().PostEvent(QFEventID::OnlineGetUserDatabaseFailed);
                              } else if (answer.Exists) {
                                  EventDispatcher::Instance().PostEvent(QFEventID::OnlineGetUserDatabaseSuccess,
                                                                        answer.Json);
                              } else if (CreateNewUserDatabase) {
                                  CreateNewUserDatabase();
                              }
                          });
}

void OnlineServicesManager::SaveUserDatabase(const std::string& userData, const std::string& userID) {
    // An empty id would leave the path at "user_database/", which names no single user.
    if (userData.empty() || userID.empty() || !IsInitSuccess) return;
    OnlineData().WriteRaw(std::string(USER_DATABASE) + "/" + userID, userData, {});
}

// The user's id is the last part of the path, so each user has one row per song: song 12 and user
// "u7" give leaderboard_song/12/u7.
void OnlineServicesManager::UpdateSongScore(const LeaderboardSongData& entry) {
    if (!IsInitSuccess || UserID().empty()) return;
    OnlineData().WriteRaw(std::string(LEADERBOARD_SONG) + "/" + std::to_string(entry.SongID) + "/" + UserID(),
                          Platform::JsonRecord::ToText(entry), {});
}

void OnlineServicesManager::GetLeaderboardSong(std::int32_t songID) {
    if (!IsInitSuccess) return;
    OnlineData().QueryOrderedLast(
        std::string(LEADERBOARD_SONG) + "/" + std::to_string(songID), LEADERBOARD_SONG_INDEX, LEADERBOARD_SIZE,
        [alive = m_alive](const Platform::OnlineSuite::DatabaseAnswer& answer) {
            if (!*alive) return;
            // A failed query posts the event without a parameter, while a successful one passes a
            // list, even an empty one, so listeners can tell the two apart.
            if (!answer.Ok) {
                EventDispatcher::Instance().PostEvent(QFEventID::GetLeaderboardSong);
                return;
            }
            std::vector<LeaderboardSongData> entries;
            const Platform::JsonDocument doc = Platform::JsonDocument::Parse(answer.Json);
            for (std::size_t i = 0; i < doc.Root().Size(); ++i) {
                LeaderboardSongData entry;
                // A row that cannot be read is skipped, so the list may be shorter than the
                // answer; the other rows keep their order.
                if (Platform::JsonRecord::Read(doc.Root().At(i), entry)) entries.push_back(std::move(entry));
            }
            EventDispatcher::Instance().PostEvent(QFEventID::GetLeaderboardSong, entries);
        });
}

}  // namespace Quillfen
