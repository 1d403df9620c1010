#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SingletonMono.h"
#include "data/GameConfigVersion.h"
#include "data/ListSongServersConfig.h"
#include "data/LocalizeSupport.h"
#include "data/RemoteConfigDataModel.h"
#include "data/SongDataModel.h"

namespace Quillfen {

// The game's shared data: the remote configuration record, the catalogue and the current song.
class GameManager : public SingletonMono<GameManager> {
public:
    using BackAction = std::function<void()>;
    using BackActionId = std::int32_t;
    using RecordHandler = std::function<void(RemoteConfigDataModel&)>;

    static constexpr const char* DATA_EXTENSION = ".json";
    // Device language to country code, for devices whose network gives no country.
    static const std::map<std::string, std::string, std::less<>> COUTRY_CODES;

    // Largest version file and catalogue accepted from the server.
    static constexpr std::size_t MaxVersionFileBytes = 64u << 10;
    static constexpr std::size_t MaxCatalogueBytes = 8u << 20;

    // Where the catalogue file name came from, for tools.
    enum class CatalogueChoice { Index, Country, Region, Global };

    // Readers of the record that live elsewhere: the ads policy takes its settings, the online
    // services the test segment, each time a record is applied. Set by those managers.
    static inline RecordHandler AdsManagerSetupConfig;
    static inline std::function<void(const std::string&)> OnlineServicesSetABSegment;

    SongDataModel CurrentSong;
    ListSongServersConfig ListSong;

    // Start-up: remote record, data version, catalogue, server check, vibration, back stack.
    void Initialize();
    bool IsInitialized() const { return m_isInit; }

    // The record in force; loads the local one (without applying it) when none is held yet.
    RemoteConfigDataModel& RemoteConfigData();
    void LoadLocalRemoteConfig(bool updateCurrentData);
    void UpdateNewRemoteconfig(const RemoteConfigDataModel& newRemoteData);
    bool HasRemoteConfigData() const { return m_remoteConfigData.has_value(); }

    void LoadGameDataVersion();
    void LoadListSongServers();
    std::string GetFileNameSpecificLocation(const std::string& fileName);
    // The country the catalogue choice uses (network, else language, debug override).
    std::string GetCountryCode() const;
    void DownloadGameDataVersion();
    void DownloadSongServers();

    void PlaySong(const SongDataModel& songData, const std::string& songPlayType);
    void PlaySong(std::int32_t id, const std::string& songPlayType);
    std::optional<SongDataModel> GetSongNextSong() const;
    std::vector<SongDataModel> GetRandomSongResult(std::int32_t count) const;
    void ListenLastSong();
    static std::vector<SongTag> ParseStringToListTag(const std::string& listString);
    // The tag's enumeration name ("HipHop"), empty for one without a name.
    static std::string TagName(SongTag tag);

    // Back-button stack, newest on top.
    BackActionId AddButtonBackAction(BackAction action);
    // Removes that action when present; with none, removes the top one.
    void RemoveButtonBackAction(std::optional<BackActionId> action = std::nullopt);
    // Takes the top action off the stack and runs it; nothing when the stack is empty.
    void ExcuteButtonBackAction();
    std::size_t ButtonBackActionCount() const { return m_executionQueue.size(); }
    void ClearButtonBackActions() { m_executionQueue.clear(); }

    bool IsVibration() const { return m_isVibration; }
    bool ChangeViabrtionSetting();
    void OnTriggerVibration();
    static bool IsConnectionOnline();

    // State for tools and tests.
    const GameConfigVersion& GameDataVersion() const { return m_gameDataVersion; }
    bool IsNewerConfigInAPK() const { return m_isNewerConfigInAPK; }
    const std::string& UrlStorage() const { return m_urlStorage; }
    const std::vector<std::string>& UrlStorages() const { return m_urlStorages; }
    const LocalizeSupport& GetLocalizeSupport() const { return m_localizeSupport; }
    CatalogueChoice LastCatalogueChoice() const { return m_catalogueChoice; }
    // Where the catalogue in use was read from ("packaged ListSongServers_VN", "cached ...", "server ...").
    const std::string& CatalogueSource() const { return m_catalogueSource; }
    // Server requests (version file, catalogue) not answered yet.
    int PendingServerRequests() const { return m_pendingRequests; }
    // What the server check changed, one line each ("version: GameConfigVersion.json 6 stored").
    const std::vector<std::string>& ServerChanges() const { return m_serverChanges; }
    // Server requests that brought no usable answer ("GameConfigVersion.json: TransferError ...").
    const std::vector<std::string>& ServerErrors() const { return m_serverErrors; }

protected:
    void OnDestroy() override;

private:
    void ApplyServerVersion(const std::string& body);
    void ApplyServerCatalogue(const std::string& fileName, const std::string& body);
    bool LoadPackagedCatalogue(const std::string& resourceName);
    void GetPlain(const std::string& url, std::size_t maxBytes,
                  std::function<void(const std::string&)> onBody);

    std::optional<RemoteConfigDataModel> m_remoteConfigData;
    std::string m_urlStorage;
    std::vector<std::string> m_urlStorages;
    LocalizeSupport m_localizeSupport;
    bool m_isNewerConfigInAPK = true;
    GameConfigVersion m_gameDataVersion;
    std::vector<std::pair<BackActionId, BackAction>> m_executionQueue;  // newest last
    bool m_isVibration = true;

    BackActionId m_nextBackActionId = 1;
    bool m_isInit = false;
    int m_sceneHandler = 0;
    CatalogueChoice m_catalogueChoice = CatalogueChoice::Global;
    std::string m_catalogueSource;
    int m_pendingRequests = 0;
    std::vector<std::string> m_serverChanges;
    std::vector<std::string> m_serverErrors;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<std::uint64_t> m_requests;
};

}  // namespace Quillfen
