#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/Channel.h"

namespace Quillfen::Platform {
class AudioSystem;
class ChannelGroup;
class Sound;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The one music channel: the level's song and the song list's previews. Its position is the song
// clock. The song loops, so a channel left playing past the end carries on from the start; the
// level ends by its own timing against SoundLength.
class SongAudioPlayer {
public:
    static constexpr const char* CHANNEL_GROUP_NAME = "UploaderPlayback";
    // IsEndSong is true once less than this many milliseconds are left.
    static constexpr std::uint32_t END_SONG_MARGIN = 200;

    Platform::AudioSystem* coreSystem = nullptr;
    Platform::ChannelGroup* channelGroup = nullptr;
    Platform::Channel channel;
    std::shared_ptr<Platform::Sound> sound;
    // Milliseconds, known right after a load; 0 when nothing playable is loaded.
    std::uint32_t SoundLength = 0;
    // True while the channel is meant to be audible.
    bool IsPlaying = false;
    // Why the last load left no playable sound; empty after a good load.
    std::string LastLoadError;

    // Takes the process's audio engine and the song group (created on first use).
    void Initialize();

    // Both release the current song first. They return false when the file or bytes cannot be
    // opened or decoded, or hold no audio at all: nothing is then loaded and SoundLength is 0.
    bool LoadSound(const std::filesystem::path& path, bool paused);
    bool LoadSound(std::string bytes, bool paused);

    void PlaySound(std::uint32_t position);
    void Resume(std::uint32_t position);
    void SetPaused(bool paused);
    // Back to 0 and paused; the song stays loaded.
    void Stop();
    // Milliseconds: the song clock.
    float CurrentSongPosition() const;
    // Pauses and returns true when less than END_SONG_MARGIN ms are left. Unsigned on purpose: a
    // position beyond the length wraps to a large difference and does not count as the end.
    bool IsEndSong();
    // Tempo and pitch together; positions keep counting in song milliseconds.
    void ChangeSpeed(float factor);
    Platform::ChannelGroup* GetChannelGroup() const { return channelGroup; }
    void Release();

private:
    void ReleaseSound();
    bool Start(std::shared_ptr<Platform::Sound> loaded, const std::string& error, bool paused);
};

}  // namespace Quillfen
