#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SongAudioPlayer.h"
#include "core/Enums.h"
#include "core/SingletonMono.h"
#include "data/SongDataModel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/EventInstance.h"

namespace Quillfen::Platform {
class ChannelGroup;
class SoundBank;
}  // namespace Quillfen::Platform

namespace Quillfen {

class SoundIngameController;

// Everything audible: loading a song's chart and music, the music and its clock, previews in the
// song list, and the sound effects (one-shot events, restartable instances, the level's gun
// emitters).
//
// The process's audio engine is created here at initialisation, with EngineSettings, unless one
// already exists; the engine this manager created is advanced once per frame from the frame
// loop's poll stage with the unscaled frame time, so that in headless runs (virtual clock) every
// component of a frame reads the clock already moved on by that frame.
class SoundManager : public SingletonMono<SoundManager> {
public:
    using ProgressCallback = std::function<void(float)>;

    static constexpr const char* BUTTON_SOUND = "event:/Master/button_sound";
    static constexpr const char* COIN = "event:/SFX/GunHitCoin";
    static constexpr const char* MISS_SHOT = "event:/SFX/miss_shot";
    static constexpr const char* STAR_TAKE = "event:/Master/star_taked";
    static constexpr const char* SONG_EXTENSION = ".ogg";
    static constexpr const char* SONG_DATA_EXTENSION = ".json";
    // Event path of each SoundType, index = value - 1.
    static constexpr std::array<const char*, 8> SOUND_GUN_PATH = {
        "event:/SFX/Short1",    "event:/SFX/Short2",    "event:/SFX/GunCannon",  "event:/SFX/GunMachine",
        "event:/SFX/ChangeGun", "event:/SFX/GunReload", "event:/SFX/GunHitCoin", "event:/SFX/SoundFireWork"};
    // The data folder's "Music" folder; set at initialisation.
    static inline std::string SONG_MP3_PATH;
    // The engine this manager creates when the process has none: Device for the game, Virtual for
    // headless runs and tests. Read once, at initialisation.
    static inline Platform::AudioSystem::Settings EngineSettings;

    // The chart text of the last loaded song.
    std::string SongDataString;
    // Progress (0..1) of a music download started without a progress receiver (the level's).
    float CurrentDownloadProcess = 0.0f;
    // Seconds; set when a song is announced ready.
    float SoundLength = 0.0f;

    SoundManager();
    ~SoundManager() override;

    void Initialize();

    // Sound-effect setting: gates PlaySound and PlaySoundInstance only.
    bool IsSoundOn() const { return m_isSoundOn; }
    bool ChangeSoundSetting();
    // Music setting: mutes the song channel's group (songs and previews), stored under
    // "music_status". The spectrum still sees the music, as it is taken before the group's volume.
    bool IsMusicOn() const { return m_isMusicOn; }
    bool ChangeMusicSetting();
    void PlaySound(const std::string& path, bool forceSound = false);
    void PlayButtonSound() { PlaySound(BUTTON_SOUND, false); }
    void PlaySoundInstance(const std::string& soundPath, bool forceSound = false);
    void StopSound(const std::string& path);

    // The level's emitter pool (none when the level closes).
    void SetupMainGameSound(SoundIngameController* controller) { m_soundIngameController = controller; }
    SoundIngameController* IngameController() const { return m_soundIngameController; }
    // The emitter index, or -1 (no pool, or every emitter busy and the pool may not grow).
    std::int32_t Play(SoundType soundType);
    bool Stop(SoundType soundType, std::int32_t id, bool stopAll);
    // Pauses the song and stops the held machine-gun sound.
    void StopAllSound();
    static std::string ParseSoundTypeToPath(SoundType soundType);

    // Song loading: posts LoadSongSuccess once chart and music are in, LoadSongFailed otherwise.
    void LoadSong(const SongDataModel& songData, ProgressCallback onDownloadProgress = {});
    // Preview in the song list: posts LoadSongMP3Success when the music is ready to play.
    void LoadSongListening(const SongDataModel& songData, ProgressCallback onDownloadProgress,
                           bool forcePlay);
    bool IsPlayingSong(std::int32_t songID) const;
    bool IsDownloadSong(std::int32_t songID) const;
    std::int32_t CurrentSongLoaded() const { return m_currentSongLoaded; }

    // The level's music straight from a file (the headless player's --music): loaded paused, with
    // SoundLength set. False, with the reason, when it cannot be opened or decoded.
    bool LoadMusicFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Playback; times in seconds of the song, shifted by the remote music latency.
    void PlaySongListen();
    void PlaySong(float time);
    void ResumeSong(float time);
    void StopSong();
    void SetPauseSong(bool isPause);
    void ChangeSpeed(float pitch);
    // The song clock, in seconds.
    float GetCurrentSongTime() const;
    Platform::ChannelGroup* GetChannelGroup() const { return m_songAudioPlayer.GetChannelGroup(); }

    // The song start position in milliseconds for a song time: latency added, rounded to the
    // nearest millisecond, and 0 for anything before the start.
    static std::uint32_t SongPositionMs(float latency, float time);

    // For the parts that play through the engine directly, and for tests.
    Platform::AudioSystem* AudioEngine() const { return m_songAudioPlayer.coreSystem; }
    Platform::SoundBank* Bank() const { return m_bank.get(); }
    const SongAudioPlayer& SongPlayer() const { return m_songAudioPlayer; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateAudioEngine();
    void ApplyMusicSetting();
    void LoadSongMp3(const SongDataModel& songData, ProgressCallback onDownloadProgress, bool reset,
                     bool afterDownload = false);
    void LoadSongData(const SongDataModel& songData, bool afterDownload = false);
    void CheckLoadSong();
    // The music of songID is in the player; then the announcement and the readiness check.
    void MusicReady(std::int32_t songID);
    void MusicLoaded();
    void FailSongLoad(const std::string& reason);
    void DownloadSongFile(const std::string& fileName, bool isUseURLBackup,
                          std::function<void()> downloadSuccess, std::function<void()> downloadFailed,
                          ProgressCallback downloadProgress);
    void RemoveDownloading(std::int32_t songID);

    // Owned engine; declared first so that it goes last.
    std::unique_ptr<Platform::AudioSystem> m_ownedAudioSystem;
    int m_audioUpdateHook = 0;
    std::unique_ptr<Platform::SoundBank> m_bank;

    bool m_isSoundOn = true;
    bool m_isMusicOn = true;
    std::map<std::string, Platform::EventInstance> m_dicEventInstance;
    bool m_isInit = false;
    bool m_isLoadSongDataSuccess = false;
    bool m_isLoadSongMp3Success = false;
    std::int32_t m_currentSongLoaded = 0;
    // The song of the latest request, level or preview: a download that ends after the player has
    // moved on to another song only leaves its file behind.
    std::int32_t m_requestedSong = 0;
    std::vector<std::int32_t> m_listSongDownloading;
    SongAudioPlayer m_songAudioPlayer;
    SoundIngameController* m_soundIngameController = nullptr;
};

}  // namespace Quillfen
