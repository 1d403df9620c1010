/*
 * Brings up the remote configuration, the data version and the song catalogue from saved or
 * packaged text, then asks the server for newer ones and stores what it accepts. The order of
 * start-up matters: the configuration supplies the storage address and the country lists that
 * choose the catalogue's file name, and the version check decides whether a saved catalogue may be
 * read. It also starts songs through the scene hook and keeps the back-button actions and the
 * vibration setting. Server replies arrive in callbacks that first check a shared flag, since this
 * object may be gone by then.
 */
#include "data/GameManager.h"

#include <algorithm>
#include <charconv>

#include "audio/SoundManager.h"
#include "audio/StorageManager.h"
#include "core/SceneRequest.h"
#include "data/GameDataFilePath.h"
#include "data/ListStringData.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/TrackingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonRecord.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Haptics.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"

namespace Quillfen {

using Platform::JsonRecord;
using Platform::Log;
using Platform::PreferenceStore;
using Platform::Resources;
using Platform::SaveFile;

namespace {

// Read in both directions: ParseTag goes from name to tag and TagName from tag to name. Names are
// matched with their exact case.
constexpr std::pair<std::string_view, SongTag> kTagNames[] = {
    {"None", SongTag::None},
    {"Vocals", SongTag::Vocals},
    {"Instrumentals", SongTag::Instrumentals},
    {"Hot", SongTag::Hot},
    {"New", SongTag::New},
    {"EDM", SongTag::EDM},
    {"Pop", SongTag::Pop},
    {"Rock", SongTag::Rock},
    {"HipHop", SongTag::HipHop},
    {"Classical", SongTag::Classical},
    {"Dance", SongTag::Dance},
    {"Country", SongTag::Country},
    {"RnB", SongTag::RnB},
    {"Folk", SongTag::Folk},
    {"Jazz", SongTag::Jazz},
    {"Blue", SongTag::Blue},
    {"Latin", SongTag::Latin},
};

// Accepts a tag's name or its number, so "Hot" and "3" give the same tag.
std::optional<SongTag> ParseTag(std::string_view part) {
    for (const auto& [name, tag] : kTagNames) {
        if (name == part) return tag;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is not a digit, so the pointer check is what
    // rejects "3x". The range check below then rejects 17.
    if (ec != std::errc{} || ptr != part.data() + part.size()) return std::nullopt;
    if (value < static_cast<int>(SongTag::None) || value > static_cast<int>(SongTag::Latin))
        return std::nullopt;
    return static_cast<SongTag>(value);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Country codes and region IDs become part of a file name and of a server address.
bool IsSafeSuffix(std::string_view s) {
    // An empty suffix would leave a name ending in "_". The permitted characters include no dot or
    // slash, so a suffix cannot add a path segment or an extension.
    if (s.empty() || s.size() > 16) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// The text of a save-facility file, empty when it is missing or cannot be read.
std::string LoadSavedText(const std::string& name) {
    if (!SaveFile::Exists(name)) return {};
    return SaveFile::Load(name).value_or(std::string{});
}

}  // namespace

// Consulted only when the network reports no country. Each language stands for one country, for
// example Portuguese for BR and Spanish for MX; the result is compared with the configured country
// lists and can become part of a catalogue's file name.
const std::map<std::string, std::string, std::less<>> GameManager::COUTRY_CODES = {
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "US"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Czech", "HK"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FU"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "JR"},
    {"Hebrew", "IL"},
    {"Hungarian", "HU"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "BR"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"Serbo-Croatian", "SP"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "MX"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
    {"Chinese Simplified", "CN"},
    {"Chinese Traditional", "CN"},
    {"Unknown", "US"},
};

void GameManager::Initialize() {
    if (m_isInit) return;
    // Set before the work starts, so a call that comes back in during start-up does nothing.
    m_isInit = true;
    StorageManager::EnsureHttpPolling();
    // A record read before start-up was loaded without being applied; apply it now, or the
    // storage addresses and the country lists would never be set.
    if (m_remoteConfigData)
        UpdateNewRemoteconfig(*m_remoteConfigData);
    else
        LoadLocalRemoteConfig(true);
    // LoadGameDataVersion sets m_isNewerConfigInAPK, which LoadListSongServers reads, and the
    // server's reply is compared with the versions that both have loaded. Keep these three calls
    // in this order.
    LoadGameDataVersion();
    LoadListSongServers();
    DownloadGameDataVersion();
    // Vibration is on until the player has stored a choice.
    m_isVibration = PreferenceStore::GetInt(QFPlayerPrefsDefine::VIBRATION_STATUS, 1) == 1;
    // Clearing on each scene change keeps an action added in one scene from running in the next.
    m_sceneHandler =
        Platform::SceneLoader::AddSceneChangedHandler([this](Platform::Scene&) { ClearButtonBackActions(); });
}

void GameManager::OnDestroy() {
    *m_alive = false;
    // The shared flag is already false here, so a callback that still arrives returns before it
    // touches this object.
    for (auto id : m_requests) Platform::HttpClient::Instance().Abort(id);
    m_requests.clear();
    // Zero means that Initialize never added the handler.
    if (m_sceneHandler != 0) Platform::SceneLoader::RemoveSceneChangedHandler(m_sceneHandler);
    SingletonMono::OnDestroy();
}

// ---- Remote configuration record

RemoteConfigDataModel& GameManager::RemoteConfigData() {
    // A mere read loads the record without applying it, so it does not set up ads, haptics or
    // storage addresses as a side effect.
    if (!m_remoteConfigData) LoadLocalRemoteConfig(false);
    return *m_remoteConfigData;
}

void GameManager::LoadLocalRemoteConfig(bool updateCurrentData) {
    // A record already in memory wins, whether or not it has been applied.
    if (m_remoteConfigData) return;
    RemoteConfigDataModel record;
    // A copy in the save facility wins over the packaged text; a damaged one falls back to it.
    std::optional<std::string> cached;
    if (SaveFile::Exists(GameDataFilePath::REMOTE_CONFIG_PATH))
        cached = SaveFile::Load(GameDataFilePath::REMOTE_CONFIG_PATH);
    if (!cached || !JsonRecord::FromText(*cached, record)) {
        // A failed parse may have filled some of the fields, so each further attempt starts from a
        // fresh record.
        record = RemoteConfigDataModel{};
        std::optional<std::string> packaged = Resources::LoadText(GameDataFilePath::REMOTE_CONFIG_PATH);
        if (!packaged || !JsonRecord::FromText(*packaged, record)) {
            Log::Warning("packaged RemoteConfigData is missing or damaged; using built-in defaults");
            record = RemoteConfigDataModel{};
        }
    }
    if (updateCurrentData) {
        UpdateNewRemoteconfig(record);
    } else {
        m_remoteConfigData = std::move(record);
    }
}

void GameManager::UpdateNewRemoteconfig(const RemoteConfigDataModel& newRemoteData) {
    // Initialize passes in the stored record itself; comparing addresses avoids assigning it to
    // itself.
    if (!m_remoteConfigData || &*m_remoteConfigData != &newRemoteData) m_remoteConfigData = newRemoteData;
    RemoteConfigDataModel& record = *m_remoteConfigData;
    // Both hooks are optional. The record is stored before they run, so they can already read the
    // new values through RemoteConfigData.
    if (AdsManagerSetupConfig) AdsManagerSetupConfig(record);
    if (OnlineServicesSetABSegment) OnlineServicesSetABSegment(record.ABSegment);
    Platform::Haptics::SetCustomPulse(record.CustomDuration, record.CustomAmplitude);

    ListStringData urls;
    // URLStorages is itself JSON text inside the record, hence the second parse. The first address
    // serves the server check in this class, while StorageManager receives the whole list.
    if (JsonRecord::FromText(record.URLStorages, urls) && !urls.ListString.empty()) {
        m_urlStorages = urls.ListString;
        m_urlStorage = m_urlStorages.front();
        StorageManager::Instance().SetupURLBackup(m_urlStorages);
    } else {
        // A record without addresses cannot move the downloads anywhere: keep the previous ones.
        Log::Warning("remote configuration holds no storage address; keeping the previous ones");
    }

    m_localizeSupport = LocalizeSupport{};
    // With the lists emptied no country or region matches, so the catalogue's name depends on
    // SongIndex alone.
    if (!JsonRecord::FromText(record.LocalizeSupport, m_localizeSupport))
        m_localizeSupport = LocalizeSupport{};
}

// ---- Game data version and catalogue

void GameManager::LoadGameDataVersion() {
    GameConfigVersion packaged;
    if (auto text = Resources::LoadText(GameDataFilePath::GAME_CONFIG_VERSION_PATH);
        !text || !JsonRecord::FromText(*text, packaged)) {
        Log::Warning("packaged GameConfigVersion is missing or damaged");
        packaged = GameConfigVersion{};
    }
    // The packaged data is the starting point; each early return below leaves it in force.
    m_isNewerConfigInAPK = true;
    m_gameDataVersion = packaged;
    const std::string cachedName = std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + DATA_EXTENSION;
    if (!SaveFile::Exists(cachedName)) return;
    GameConfigVersion cached;
    const std::string text = LoadSavedText(cachedName);
    if (text.empty() || !JsonRecord::FromText(text, cached)) return;
    // Equal versions favour the packaged data. With version 5 packaged, a saved 5 is ignored, and
    // with it the saved catalogue, while a saved 6 is used.
    if (cached.Version > packaged.Version) {
        m_isNewerConfigInAPK = false;
        m_gameDataVersion = cached;
    }
}

bool GameManager::LoadPackagedCatalogue(const std::string& resourceName) {
    auto text = Resources::LoadText(resourceName);
    // A missing resource is not logged, because LoadListSongServers first tries a specific name
    // that may not be packaged.
    if (!text) return false;
    if (!ListSongServersConfig::Parse(*text, ListSong)) {
        Log::Warning("packaged catalogue " + resourceName + " is damaged");
        return false;
    }
    m_catalogueSource = "packaged " + resourceName;
    return true;
}

// Tries the saved file of the chosen name, then the packaged one, then the packaged global
// catalogue. If the chosen name is ListSongServers_VN, these are the saved ListSongServers_VN with
// its extension, the packaged ListSongServers_VN and the packaged ListSongServers.
void GameManager::LoadListSongServers() {
    const std::string stem = GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH);
    const std::string fileName = stem + DATA_EXTENSION;
    ListSong = ListSongServersConfig{};
    if (!m_isNewerConfigInAPK) {
        // Damaged cache files count as absent.
        const std::string cached = LoadSavedText(fileName);
        if (!cached.empty() && ListSongServersConfig::Parse(cached, ListSong)) {
            m_catalogueSource = "cached " + fileName;
            return;
        }
    }
    if (LoadPackagedCatalogue(stem)) return;
    if (LoadPackagedCatalogue(GameDataFilePath::LIST_SONG_SERVERS_PATH)) return;
    Log::Error("no usable song catalogue; the song list is empty");
    // Drops whatever a failed parse may have left behind.
    ListSong = ListSongServersConfig{};
    m_catalogueSource = "none";
}

std::string GameManager::GetCountryCode() const {
    std::string country = Platform::DeviceInfo::NetworkCountry();
    if (country.empty()) {
        auto it = COUTRY_CODES.find(Platform::DeviceInfo::LanguageName());
        country = it != COUTRY_CODES.end() ? it->second : "unknow";
    }
    // The search through the country lists is case-sensitive, so the code is put in capitals
    // first.
    country = Upper(std::move(country));
    if (QFGameConfig::Instance().IsDebugMode) {
        // The tester's value replaces the code after the capitals were applied, so it is used
        // exactly as stored and has to match the case of the lists.
        std::string tester = PreferenceStore::GetString(QFPlayerPrefsDefine::GM_COUNTRY_CODE);
        if (!tester.empty()) country = std::move(tester);
    }
    return country;
}

// The first match wins: song index, then country, then region, then the plain name. Unless an
// index is set, each call also logs a location event, so a start that goes on to download the
// catalogue logs two.
std::string GameManager::GetFileNameSpecificLocation(const std::string& fileName) {
    const RemoteConfigDataModel& record = RemoteConfigData();
    // An index of 2 turns ListSongServers into ListSongServers_2, and the device's country is not
    // looked at.
    if (record.SongIndex != 0) {
        m_catalogueChoice = CatalogueChoice::Index;
        return fileName + "_" + std::to_string(record.SongIndex);
    }
    const std::string country = GetCountryCode();
    const auto& countries = m_localizeSupport.ListCountry;
    if (!IsSafeSuffix(country)) {
        Log::Warning("country code \"" + country + "\" is not a plain code; using the global catalogue");
    } else if (record.SongUseCountry &&
               std::find(countries.begin(), countries.end(), country) != countries.end()) {
        TrackingManager::Instance().LogEvent(TrackingEventName::USER_LOCATION_DETECTED, country);
        m_catalogueChoice = CatalogueChoice::Country;
        return fileName + "_" + country;
    }
    // The suffix is checked again because a rejected country code also gets this far.
    if (record.SongUseRegion && IsSafeSuffix(country)) {
        for (const auto& region : m_localizeSupport.ListRegion) {
            if (std::find(region.ListCountry.begin(), region.ListCountry.end(), country) ==
                region.ListCountry.end())
                continue;
            // Only this region is passed over; a later one that lists the same country can still
            // match.
            if (!IsSafeSuffix(region.ID)) {
                Log::Warning("region with an unusable ID skipped");
                continue;
            }
            TrackingManager::Instance().LogEvent(TrackingEventName::USER_LOCATION_DETECTED, region.ID);
            m_catalogueChoice = CatalogueChoice::Region;
            return fileName + "_" + region.ID;
        }
    }
    TrackingManager::Instance().LogEvent(TrackingEventName::USER_LOCATION_DETECTED, "global");
    m_catalogueChoice = CatalogueChoice::Global;
    return fileName;
}

// ---- Server check

void GameManager::GetPlain(const std::string& fileName, std::size_t maxBytes,
                           std::function<void(const std::string&)> onBody) {
    // Asks the first storage address only. onBody runs on success alone; a failure is logged and
    // added to m_serverErrors.
    const std::string url = m_urlStorage + "/" + fileName;
    Platform::HttpClient::Options options;
    options.ConnectTimeout = std::chrono::milliseconds(10000);
    options.Timeout = std::chrono::milliseconds(30000);
    options.MaxBodyBytes = maxBytes;
    ++m_pendingRequests;
    // The callback needs the request's id, which is known only once Get has returned, so both
    // share a cell that is filled in afterwards.
    auto id = std::make_shared<Platform::HttpClient::RequestId>(0);
    // The callback holds its own reference to the flag, which therefore outlives this object.
    std::shared_ptr<bool> alive = m_alive;
    *id = Platform::HttpClient::Instance().Get(
        url, options,
        [this, alive, id, fileName, onBody = std::move(onBody)](const Platform::HttpClient::Response& r) {
            if (!*alive) return;
            // The request is struck off before onBody runs, because onBody may start another one,
            // as ApplyServerVersion does.
            std::erase(m_requests, *id);
            --m_pendingRequests;
            if (r.Result != Platform::HttpClient::State::Success) {
                std::string what = fileName + ": " + Platform::HttpClient::StateName(r.Result);
                if (r.Status != 0) what += " " + std::to_string(r.Status);
                if (!r.Error.empty()) what += " (" + r.Error + ")";
                Log::Info(what);
                m_serverErrors.push_back(std::move(what));
                return;
            }
            onBody(r.Body);
        });
    m_requests.push_back(*id);
}

void GameManager::DownloadGameDataVersion() {
    // Without an address the check is skipped and the local data stays in use.
    if (m_urlStorage.empty()) return;
    GetPlain(std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + DATA_EXTENSION, MaxVersionFileBytes,
             [this](const std::string& body) { ApplyServerVersion(body); });
}

void GameManager::ApplyServerVersion(const std::string& body) {
    GameConfigVersion server;
    if (!JsonRecord::FromText(body, server)) {
        m_serverErrors.push_back("GameConfigVersion.json: does not parse; ignored");
        return;
    }
    // The catalogue's version decides first. If ours is 12 and the server also names 12, the reply
    // is dropped even when its data version is higher.
    if (ListSong.Version >= server.VersionSongServes) return;
    DownloadSongServers();
    if (server.Version <= m_gameDataVersion.Version) return;
    const std::string name = std::string(GameDataFilePath::GAME_CONFIG_VERSION_PATH) + DATA_EXTENSION;
    // This does not change m_gameDataVersion. The saved file counts at the next start, when
    // LoadGameDataVersion finds it newer than the packaged one and so lets the saved catalogue be
    // read.
    if (SaveFile::Save(name, body))
        m_serverChanges.push_back("version: " + name + " " + std::to_string(server.Version) + " stored");
}

void GameManager::DownloadSongServers() {
    // The name is fixed here and captured, so the reply is saved under the name it was requested
    // by, even if the configuration changes meanwhile.
    const std::string fileName =
        GetFileNameSpecificLocation(GameDataFilePath::LIST_SONG_SERVERS_PATH) + DATA_EXTENSION;
    GetPlain(fileName, MaxCatalogueBytes,
             [this, fileName](const std::string& body) { ApplyServerCatalogue(fileName, body); });
}

void GameManager::ApplyServerCatalogue(const std::string& fileName, const std::string& body) {
    // Parsed into a local object, so a damaged or refused reply leaves ListSong as it was.
    ListSongServersConfig catalogue;
    if (!ListSongServersConfig::Parse(body, catalogue)) {
        m_serverErrors.push_back(fileName + ": does not parse; ignored");
        return;
    }
    // An app configuration of 10 accepts a minimum of 10 and refuses 11.
    if (QFGameConfig::Instance().APKVersionConfig < catalogue.MinVersionSupport) {
        m_serverChanges.push_back("catalogue: " + fileName + " version " + std::to_string(catalogue.Version) +
                                  " refused (needs app configuration " +
                                  std::to_string(catalogue.MinVersionSupport) + ")");
        return;
    }
    // The songs in memory are replaced only once the text is saved. After the move the version has
    // to be read from ListSong, no longer from catalogue.
    if (SaveFile::Save(fileName, body)) {
        ListSong = std::move(catalogue);
        m_catalogueSource = "server " + fileName;
        m_serverChanges.push_back("catalogue: " + fileName + " version " + std::to_string(ListSong.Version) +
                                  " stored");
        return;
    }
    // A failed save is tried once more after deleting the file. Even if that works, this session
    // keeps its present songs.
    SaveFile::Delete(fileName);
    if (SaveFile::Save(fileName, body))
        m_serverChanges.push_back("catalogue: " + fileName + " version " + std::to_string(catalogue.Version) +
                                  " stored for the next start");
}

// ---- Songs

void GameManager::PlaySong(const SongDataModel& songData, const std::string& songPlayType) {
    // Set before the scene is requested, because the loading action captures nothing and reads
    // CurrentSong when it runs.
    CurrentSong = songData;
    SceneRequest::Load(
        SceneID::MainGame, [] { SoundManager::Instance().LoadSong(GameManager::Instance().CurrentSong); },
        true);
    TrackingManager::Instance().LogSongStart(songData, songPlayType);
    // ListenLastSong reads this ID to choose its song.
    PreferenceStore::SetInt(QFPlayerPrefsDefine::LAST_SONG_ID, songData.ID);
}

void GameManager::PlaySong(std::int32_t id, const std::string& songPlayType) {
    // An ID that is not in the catalogue is ignored without a message.
    if (const SongDataModel* song = ListSong.GetSongData(id)) {
        SongDataModel copy = *song;  // PlaySong may not keep a pointer into the catalogue
        PlaySong(copy, songPlayType);
    }
}

// Follows catalogue order without wrapping round. With the IDs 4, 9, 7, song 9 leads to 7, while
// song 7, or one not in the list, gives nothing.
std::optional<SongDataModel> GameManager::GetSongNextSong() const {
    const auto& songs = ListSong.ListSong;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (songs[i].ID != CurrentSong.ID) continue;
        if (i + 1 < songs.size()) return songs[i + 1];
        return std::nullopt;
    }
    return std::nullopt;
}

// Takes songs in catalogue order, those not owned first, then owned ones to fill up. If A and C
// are owned and B and D are not, a count of 3 gives B, D, A. A short catalogue gives fewer than
// asked for.
std::vector<SongDataModel> GameManager::GetRandomSongResult(std::int32_t count) const {
    std::vector<SongDataModel> result;
    // Has to come before the cast, which would turn -1 into a huge limit.
    if (count <= 0) return result;
    const auto limit = static_cast<std::size_t>(count);
    // Marks positions used by the first pass, so the second does not add them again.
    std::vector<bool> taken(ListSong.ListSong.size(), false);
    ProfileManager& profile = ProfileManager::Instance();
    for (std::size_t i = 0; i < ListSong.ListSong.size() && result.size() < limit; ++i) {
        if (profile.IsOwnSong(ListSong.ListSong[i])) continue;
        result.push_back(ListSong.ListSong[i]);
        taken[i] = true;
    }
    for (std::size_t i = 0; i < ListSong.ListSong.size() && result.size() < limit; ++i) {
        if (!taken[i]) result.push_back(ListSong.ListSong[i]);
    }
    return result;
}

void GameManager::ListenLastSong() {
    const int id =
        PreferenceStore::GetInt(QFPlayerPrefsDefine::LAST_SONG_ID, QFGameConfig::Instance().FirstSongID);
    auto& sound = SoundManager::Instance();
    // Returns early so that a song already playing does not start over.
    if (sound.IsPlayingSong(id)) return;
    const SongDataModel* song = ListSong.GetSongData(id);
    if (song == nullptr) return;
    // A copy, because pointers into ListSong do not survive a server catalogue replacing it.
    SongDataModel copy = *song;
    sound.LoadSongListening(copy, {}, true);
    sound.PlaySongListen();
}

// Splits at underscores, skips parts that are no tag and keeps order and duplicates: "Hot_x_5_Hot"
// gives Hot, EDM, Hot.
std::vector<SongTag> GameManager::ParseStringToListTag(const std::string& listString) {
    std::vector<SongTag> tags;
    std::string_view rest = listString;
    while (true) {
        const std::size_t cut = rest.find('_');
        const std::string_view part = rest.substr(0, cut);
        if (auto tag = ParseTag(part)) tags.push_back(*tag);
        // Must leave before the next line: npos + 1 wraps to 0, nothing would be removed and the
        // loop would not end.
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return tags;
}

std::string GameManager::TagName(SongTag tag) {
    for (const auto& [name, t] : kTagNames)
        if (t == tag) return std::string(name);
    // A value outside the table has no name and gives an empty string.
    return {};
}

// ---- Back button

GameManager::BackActionId GameManager::AddButtonBackAction(BackAction action) {
    // Ids count upwards, so one whose action has already run or been removed matches nothing
    // later.
    BackActionId id = m_nextBackActionId++;
    m_executionQueue.emplace_back(id, std::move(action));
    return id;
}

void GameManager::RemoveButtonBackAction(std::optional<BackActionId> action) {
    if (m_executionQueue.empty()) return;
    // Without an id the newest action goes, the same one that the back button would run next.
    if (!action) {
        m_executionQueue.pop_back();
        return;
    }
    auto it = std::find_if(m_executionQueue.begin(), m_executionQueue.end(),
                           [&](const auto& e) { return e.first == *action; });
    if (it != m_executionQueue.end()) m_executionQueue.erase(it);
}

void GameManager::ExcuteButtonBackAction() {
    if (m_executionQueue.empty()) return;
    // The action is moved out and its entry removed before the call, so it may add or remove back
    // actions itself. Each press uses up one action, the newest.
    BackAction action = std::move(m_executionQueue.back().second);
    m_executionQueue.pop_back();
    if (action) action();
}

// ---- Vibration and network

bool GameManager::ChangeViabrtionSetting() {
    m_isVibration = !m_isVibration;
    // Stored as 1 or 0, the form that Initialize reads back.
    PreferenceStore::SetInt(QFPlayerPrefsDefine::VIBRATION_STATUS, m_isVibration ? 1 : 0);
    return m_isVibration;
}

void GameManager::OnTriggerVibration() {
    // The pulse's duration and strength were set by UpdateNewRemoteconfig.
    if (m_isVibration) Platform::Haptics::PlayCustomPulse();
}

bool GameManager::IsConnectionOnline() {
    return Platform::NetworkReachability::IsReachable();
}

}  // namespace Quillfen
