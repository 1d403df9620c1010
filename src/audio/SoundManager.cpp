/*
 * Sets up the audio engine, gates the sound effects and brings a song's chart and music together
 * from packaged resources, the data folder or a download. LoadSong starts both halves; each sets
 * its own success flag and calls CheckLoadSong, which announces the song when the second one
 * arrives. A preview runs the music half alone. Download callbacks come back through the singleton
 * and compare m_requestedSong, so that a late result does not replace a newer choice. Initialize
 * has to run before anything plays, and the load methods call it themselves if needed.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "audio/SoundIngameController.h"
#include "audio/StorageManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/MusicCheck.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveCipher.h"
#include "platform/storage/SaveKey.h"

namespace Quillfen {

using Platform::Log;
using Platform::Resources;

namespace {

// Serves both as a resource path prefix and as the folder name below the data folder, so packaged
// and downloaded songs share one layout.
constexpr const char* MUSIC_FOLDER = "Music";
// Charts are a few hundred kilobytes at most; anything far bigger is not one.
constexpr std::size_t MAX_CHART_BYTES = 64u << 20;

void Post(QFEventID id) {
    EventDispatcher::Instance().PostEvent(id);
}

// A missing resource gives no value, which lets callers tell it from an empty one. It also serves
// as the sound bank's byte loader.
std::optional<std::string> ReadResource(const std::string& path) {
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// "Music/<name><extension>" inside the data folder; none when the name would leave it.
std::optional<std::filesystem::path> DataFile(const std::string& relative) {
    return Platform::DataFolder::Resolve(relative);
}

// A SongNameDownload of "abc" with ".ogg" gives "Music/abc.ogg". The same string is the resource
// path, the path below the data folder and the name passed to the download.
std::string MusicName(const SongDataModel& songData, const char* extension) {
    return std::string(MUSIC_FOLDER) + "/" + songData.SongNameDownload + extension;
}

// A chart stored as an encrypted save text is opened; any other text (downloaded charts are stored
// plain, so this is the usual case) or one that does not open is the chart as it stands.
void OpenChart(std::string& text) {
    constexpr std::size_t magicSize = sizeof(Platform::SaveCipher::Magic);
    if (text.size() < magicSize || text.compare(0, magicSize, Platform::SaveCipher::Magic, magicSize) != 0)
        return;
    const Platform::SaveKey* key = Platform::SaveKey::Default();
    if (key == nullptr) return;
    // The text is replaced only when opening succeeds, so a failure leaves the caller's string as
    // it was.
    if (auto opened = Platform::SaveCipher::Open(text, *key)) text = std::move(*opened);
}

}  // namespace

SoundManager::SoundManager() = default;
// Defined here, where SoundBank and the other owned types are complete; the header only
// forward-declares SoundBank, and a unique_ptr needs the full type to delete it.
SoundManager::~SoundManager() = default;

void SoundManager::Awake() {
    Initialize();
}

void SoundManager::OnDestroy() {
    // The hook holds a raw pointer to the engine owned by this object, so it must be gone before
    // the engine is destroyed. An id of 0 means that no hook was added.
    if (m_audioUpdateHook != 0) Platform::Runtime::RemoveHook(m_audioUpdateHook);
    m_audioUpdateHook = 0;
    SingletonMono<SoundManager>::OnDestroy();
}

void SoundManager::Initialize() {
    // Awake and the load methods can all arrive here, in any order; the flag makes the later calls
    // do nothing.
    if (m_isInit) return;
    m_isInit = true;
    CreateAudioEngine();
    m_songAudioPlayer.Initialize();
    SONG_MP3_PATH = (Platform::DataFolder::Path() / MUSIC_FOLDER).string();
    // A setting that was never stored counts as on, and a stored value other than 1 counts as off.
    m_isSoundOn = Platform::PreferenceStore::GetInt(QFPlayerPrefsDefine::SOUND_STATUS, 1) == 1;
    m_isMusicOn = Platform::PreferenceStore::GetInt(QFPlayerPrefsDefine::MUSIC_STATUS, 1) == 1;
    // Comes last because it needs both the player's channel group and the music setting just read.
    ApplyMusicSetting();
}

void SoundManager::CreateAudioEngine() {
    Platform::AudioSystem* system = Platform::AudioSystem::Current();
    if (system == nullptr) {
        auto owned = std::make_unique<Platform::AudioSystem>();
        std::string error;
        if (owned->Initialize(EngineSettings, &error)) {
            // The raw pointer is taken before ownership moves to the member; moving a unique_ptr
            // does not move the engine, so the pointer held by the hook stays valid.
            system = owned.get();
            m_ownedAudioSystem = std::move(owned);
            m_audioUpdateHook = Platform::Runtime::AddHook(Platform::Runtime::Stage::Poll, [system]() {
                system->Update(static_cast<double>(Platform::Time::UnscaledDeltaTime()));
            });
        } else {
            Log::Error("audio: " + error + "; the game runs without sound");
            // Leaves m_bank null, which the effect methods test before they play anything. The
            // engine that failed to start is destroyed with the local pointer.
            return;
        }
    }
    m_bank = std::make_unique<Platform::SoundBank>(*system);
    std::string error;
    auto text = [](const std::string& path) { return Resources::LoadText(path); };
    // Load can succeed and still fill in error, so the text is checked as well and a partial
    // problem also reaches the log.
    if (!m_bank->Load(text, ReadResource, &error) || !error.empty()) Log::Warning("sound bank: " + error);
}

// ---- settings and effects ----

bool SoundManager::ChangeSoundSetting() {
    m_isSoundOn = !m_isSoundOn;
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::SOUND_STATUS, m_isSoundOn ? 1 : 0);
    return m_isSoundOn;
}

bool SoundManager::ChangeMusicSetting() {
    m_isMusicOn = !m_isMusicOn;
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::MUSIC_STATUS, m_isMusicOn ? 1 : 0);
    ApplyMusicSetting();
    return m_isMusicOn;
}

void SoundManager::ApplyMusicSetting() {
    // Muting through the volume leaves playback running, so the music is at the right place when
    // it is turned on again.
    if (Platform::ChannelGroup* group = m_songAudioPlayer.GetChannelGroup()) group->SetVolume(m_isMusicOn ? 1.0f : 0.0f);
}

void SoundManager::PlaySound(const std::string& path, bool forceSound) {
    // forceSound overrides the player's setting but not a missing bank.
    if (!(m_isSoundOn || forceSound) || m_bank == nullptr) return;
    m_bank->PlayOneShot(path);
}

void SoundManager::PlaySoundInstance(const std::string& soundPath, bool forceSound) {
    if (!(m_isSoundOn || forceSound) || m_bank == nullptr) return;
    // Each path keeps one instance, so a repeated call starts that instance again where PlaySound
    // would launch another one-shot.
    auto found = m_dicEventInstance.find(soundPath);
    if (found != m_dicEventInstance.end()) {
        found->second.Start();
        return;
    }
    Platform::EventInstance instance = m_bank->CreateInstance(soundPath);
    // An invalid instance is not stored, so the next call for this path tries to create it again.
    if (!instance.IsValid()) return;
    instance.Start();
    m_dicEventInstance.emplace(soundPath, std::move(instance));
}

// Affects sounds started by PlaySoundInstance; one-shots are not in the map. The sound setting is
// not consulted, so a sound can still be stopped after effects are turned off. The next
// PlaySoundInstance creates a new instance.
void SoundManager::StopSound(const std::string& path) {
    auto found = m_dicEventInstance.find(path);
    if (found == m_dicEventInstance.end()) return;
    found->second.Stop();
    found->second.Release();
    m_dicEventInstance.erase(found);
}

std::int32_t SoundManager::Play(SoundType soundType) {
    if (m_soundIngameController == nullptr) return -1;
    return m_soundIngameController->PlaySound(ParseSoundTypeToPath(soundType));
}

bool SoundManager::Stop(SoundType soundType, std::int32_t id, bool stopAll) {
    if (m_soundIngameController == nullptr) return false;
    return m_soundIngameController->StopSound(ParseSoundTypeToPath(soundType), id, stopAll);
}

void SoundManager::StopAllSound() {
    SetPauseSong(true);
    // The id of 0 is ignored because stopAll is set.
    Stop(SoundType::SOUND_GUN_Machine, 0, true);
}

std::string SoundManager::ParseSoundTypeToPath(SoundType soundType) {
    const auto value = static_cast<std::int32_t>(soundType);
    if (value <= 0) return SOUND_GUN_PATH[0];
    // A note kind beyond the table (a damaged chart) plays the first sound as well.
    if (static_cast<std::size_t>(value) > SOUND_GUN_PATH.size()) return SOUND_GUN_PATH[0];
    // Values start at 1 and the table at 0: value 4 reads index 3, GunMachine. With eight entries,
    // value 8 is the last one accepted and 9 has already fallen back to the first.
    return SOUND_GUN_PATH[static_cast<std::size_t>(value - 1)];
}

// ---- playback ----

bool SoundManager::IsPlayingSong(std::int32_t songID) const {
    // CheckLoadSong clears the music flag when a level's song is complete, so this answers true
    // for a preview and not for the level's own playback.
    return songID == m_currentSongLoaded && m_songAudioPlayer.IsPlaying && m_isLoadSongMp3Success;
}

bool SoundManager::IsDownloadSong(std::int32_t songID) const {
    return std::find(m_listSongDownloading.begin(), m_listSongDownloading.end(), songID) !=
           m_listSongDownloading.end();
}

void SoundManager::PlaySongListen() {
    if (!m_songAudioPlayer.IsPlaying && m_isLoadSongMp3Success) PlaySong(0.0f);
}

std::uint32_t SoundManager::SongPositionMs(float latency, float time) {
    // Double and rounding: 0.05 + 1.0 in float times 1000 truncates to 1049.
    const double ms = (static_cast<double>(latency) + static_cast<double>(time)) * 1000.0;
    // A latency of 0.05 with a time of -1 gives -950 and so returns 0. The negated comparison is
    // needed because every ordered comparison with not-a-number is false.
    if (!(ms > 0.0)) return 0;  // also not-a-number
    // Clamped before the conversion, since a value beyond the 32-bit range would not survive the
    // cast.
    if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::llround(ms));
}

void SoundManager::PlaySong(float time) {
    m_songAudioPlayer.PlaySound(
        SongPositionMs(GameManager::Instance().RemoteConfigData().MusicTimeLatency, time));
}

void SoundManager::ResumeSong(float time) {
    m_songAudioPlayer.Resume(
        SongPositionMs(GameManager::Instance().RemoteConfigData().MusicTimeLatency, time));
}

void SoundManager::StopSong() {
    m_songAudioPlayer.Stop();
}

void SoundManager::SetPauseSong(bool isPause) {
    m_songAudioPlayer.SetPaused(isPause);
}

void SoundManager::ChangeSpeed(float pitch) {
    m_songAudioPlayer.ChangeSpeed(pitch);
}

float SoundManager::GetCurrentSongTime() const {
    // The player's position is in milliseconds: 1050 becomes 1.05.
    return m_songAudioPlayer.CurrentSongPosition() / 1000.0f;
}

// ---- song loading ----

void SoundManager::LoadSong(const SongDataModel& songData, ProgressCallback onDownloadProgress) {
    if (!m_isInit) Initialize();
    // The request and both flags are set before the loaders run, because files already at hand
    // finish inside these calls. The music then finds the chart flag still false, and it is
    // LoadSongData that completes the pair.
    m_requestedSong = songData.ID;
    m_isLoadSongDataSuccess = false;
    m_isLoadSongMp3Success = false;
    LoadSongMp3(songData, std::move(onDownloadProgress), true);
    LoadSongData(songData);
}

void SoundManager::LoadSongListening(const SongDataModel& songData, ProgressCallback onDownloadProgress,
                                     bool forcePlay) {
    if (!m_isInit) Initialize();
    m_requestedSong = songData.ID;
    // Asking again for the preview that is playing acts as a toggle: it stops, or restarts from
    // the beginning with forcePlay. The success event is posted in both cases, and the music flag
    // stays set so PlaySongListen can start it again.
    if (songData.ID == m_currentSongLoaded && m_songAudioPlayer.IsPlaying && m_isLoadSongMp3Success) {
        if (forcePlay)
            PlaySong(0.0f);
        else
            StopSong();
        Post(QFEventID::LoadSongMP3Success);
        return;
    }
    LoadSongMp3(songData, std::move(onDownloadProgress), false);
}

void SoundManager::LoadSongMp3(const SongDataModel& songData, ProgressCallback onDownloadProgress, bool reset,
                               bool afterDownload) {
    // The song in the player is reused; a failed load leaves no sound, so it is never "the same".
    if (songData.ID == m_currentSongLoaded && m_songAudioPlayer.sound != nullptr) {
        m_isLoadSongMp3Success = true;
        // A level load passes reset to begin from a stopped player; a preview leaves the playback
        // state alone.
        if (reset) m_songAudioPlayer.Stop();
        MusicLoaded();
        return;
    }
    // Cleared before any attempt, so a load that fails or waits for a download leaves no song
    // marked as current.
    m_currentSongLoaded = -1;

    const std::string fileName = MusicName(songData, SONG_EXTENSION);
    if (songData.IsLocal) {
        // A local song without a packaged file is not an error yet; it goes on to the data folder
        // and then to the download.
        if (auto bytes = ReadResource(fileName)) {
            if (!m_songAudioPlayer.LoadSound(std::move(*bytes), true)) {
                FailSongLoad("packaged music " + fileName + ": " + m_songAudioPlayer.LastLoadError);
                return;
            }
            MusicReady(songData.ID);
            return;
        }
    }

    const std::optional<std::filesystem::path> path = DataFile(fileName);
    if (!path) {
        FailSongLoad("song name " + songData.SongNameDownload + " does not name a file in the data folder");
        return;
    }
    std::error_code ec;
    // Creates the Music folder before a download needs it. The error_code overloads here report
    // failure without throwing.
    std::filesystem::create_directories(path->parent_path(), ec);
    if (std::filesystem::exists(*path, ec)) {
        if (!m_songAudioPlayer.LoadSound(*path, true)) {
            // A download that cannot be played is worth nothing; dropping it lets the next request
            // fetch the song again instead of failing on the same file for ever.
            std::filesystem::remove(*path, ec);
            FailSongLoad("music " + fileName + ": " + m_songAudioPlayer.LastLoadError);
            return;
        }
        MusicReady(songData.ID);
        return;
    }
    // Ends the cycle of load, download and load: without it, a download that reports success but
    // leaves no file would start over endlessly.
    if (afterDownload) {
        FailSongLoad("music " + fileName + " is missing after its download");
        return;
    }
    // LoadSong or LoadSongListening has just made this song the requested one, so the running
    // download's callback will accept it. The progress receiver of this second call is not used.
    if (IsDownloadSong(songData.ID)) return;  // the running download finishes the request

    // Entered before the download starts, so that whichever callback ends it finds the id to
    // remove.
    m_listSongDownloading.push_back(songData.ID);
    Post(QFEventID::LoadSongDownloadStart);
    ProgressCallback progress = std::move(onDownloadProgress);
    if (!progress) {
        CurrentDownloadProcess = 0.0f;
        progress = [](float value) {
            if (SoundManager::HasInstance()) SoundManager::Instance().CurrentDownloadProcess = value;
        };
    }
    const std::int32_t songID = songData.ID;
    // The callbacks copy what they need and look the manager up again, as it may be gone by then.
    // If song 7 is downloading and song 9 is requested, the end of 7 only takes it off the list;
    // its file is found on the next request for 7.
    DownloadSongFile(
        fileName, true,
        [songData]() {
            if (!SoundManager::HasInstance()) return;
            SoundManager& manager = SoundManager::Instance();
            manager.RemoveDownloading(songData.ID);
            if (manager.m_requestedSong == songData.ID) manager.LoadSongMp3(songData, {}, false, true);
        },
        [songID, fileName]() {
            if (!SoundManager::HasInstance()) return;
            SoundManager& manager = SoundManager::Instance();
            manager.RemoveDownloading(songID);
            if (manager.m_requestedSong == songID)
                manager.FailSongLoad("the download of " + fileName + " failed");
        },
        std::move(progress));
}

void SoundManager::MusicReady(std::int32_t songID) {
    // Both members must be set before MusicLoaded, whose readiness check reads the flag and whose
    // event may lead listeners to ask which song is loaded.
    m_isLoadSongMp3Success = true;
    m_currentSongLoaded = songID;
    MusicLoaded();
}

bool SoundManager::LoadMusicFile(const std::filesystem::path& path, std::string* error) {
    if (!m_isInit) Initialize();
    // A file named by the player is outside input: it must decode whole before it plays.
    if (Platform::AudioError refused = Platform::MusicCheck::File(path)) {
        if (error != nullptr) *error = refused.Message;
        return false;
    }
    if (!m_songAudioPlayer.LoadSound(path, true)) {
        if (error != nullptr) *error = m_songAudioPlayer.LastLoadError;
        return false;
    }
    // Set here because this path does not go through CheckLoadSong and posts no events. A length
    // of 95500 ms becomes 95.5.
    SoundLength = static_cast<float>(m_songAudioPlayer.SoundLength) / 1000.0f;
    return true;
}

void SoundManager::MusicLoaded() {
    // Posted for previews and levels alike, and ahead of LoadSongSuccess when the chart is already
    // in.
    Post(QFEventID::LoadSongMP3Success);
    CheckLoadSong();
}

void SoundManager::LoadSongData(const SongDataModel& songData, bool afterDownload) {
    if (songData.IsLocal) {
        // The packaged chart is looked up without an extension, unlike the file in the data
        // folder, which carries SONG_DATA_EXTENSION.
        if (auto text = Resources::LoadText(std::string(MUSIC_FOLDER) + "/" + songData.SongNameDownload)) {
            SongDataString = std::move(*text);
            m_isLoadSongDataSuccess = true;
            CheckLoadSong();
            return;
        }
    }

    const std::string fileName = MusicName(songData, SONG_DATA_EXTENSION);
    const std::optional<std::filesystem::path> path = DataFile(fileName);
    if (!path) {
        FailSongLoad("song name " + songData.SongNameDownload + " does not name a file in the data folder");
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(*path, ec)) {
        std::string error;
        // The size limit keeps an oversized file from being read into memory; it ends as a failed
        // load with the reason in error.
        std::optional<std::string> text = Platform::AtomicFile::Read(*path, &error, MAX_CHART_BYTES);
        if (!text) {
            FailSongLoad("chart " + fileName + ": " + error);
            return;
        }
        OpenChart(*text);
        SongDataString = std::move(*text);
        m_isLoadSongDataSuccess = true;
        CheckLoadSong();
        return;
    }
    // Stops a second download when the first reported success but the file is still not there.
    if (afterDownload) {
        FailSongLoad("chart " + fileName + " is missing after its download");
        return;
    }
    // The success callback runs this method again with afterDownload set, and the new file is then
    // read by the branch above. No progress receiver is passed, so reported progress covers the
    // music alone.
    DownloadSongFile(
        fileName, false,
        [songData]() {
            if (SoundManager::HasInstance() && SoundManager::Instance().m_requestedSong == songData.ID)
                SoundManager::Instance().LoadSongData(songData, true);
        },
        [songID = songData.ID, fileName]() {
            if (SoundManager::HasInstance() && SoundManager::Instance().m_requestedSong == songID)
                SoundManager::Instance().FailSongLoad("the download of " + fileName + " failed");
        },
        {});
}

void SoundManager::CheckLoadSong() {
    if (!m_isLoadSongDataSuccess || !m_isLoadSongMp3Success) return;
    // Clearing both flags gives one announcement per completed pair; the next one needs both
    // halves again.
    m_isLoadSongDataSuccess = false;
    m_isLoadSongMp3Success = false;
    // Set before the event is posted, so listeners read the length of the new song.
    SoundLength = static_cast<float>(m_songAudioPlayer.SoundLength) / 1000.0f;
    Post(QFEventID::LoadSongSuccess);
}

void SoundManager::FailSongLoad(const std::string& reason) {
    Log::Error("song load failed: " + reason);
    // The reason goes with the notice: the loading scene shows it on its failure panel.
    EventDispatcher::Instance().PostEvent(QFEventID::LoadSongFailed, reason);
}

void SoundManager::RemoveDownloading(std::int32_t songID) {
    // Does nothing when the id is not in the list.
    std::erase(m_listSongDownloading, songID);
}

void SoundManager::DownloadSongFile(const std::string& fileName, bool isUseURLBackup,
                                    std::function<void()> downloadSuccess,
                                    std::function<void()> downloadFailed, ProgressCallback downloadProgress) {
    StorageManager::Instance().DownloadFile(fileName, false, std::move(downloadSuccess),
                                            std::move(downloadFailed), std::move(downloadProgress),
                                            isUseURLBackup);
}

}  // namespace Quillfen
