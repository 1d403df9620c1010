/*
 * Plays one streamed song on one channel and reports its position in milliseconds. Initialize
 * comes first, as it fetches the engine and group that loading uses. Both LoadSound overloads drop
 * the old song, open the new one and leave the checks and playback state to Start; the other
 * methods then act on the channel it opened.
 */
#include "audio/SongAudioPlayer.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"

namespace Quillfen {

using Platform::AudioError;
using Platform::AudioSystem;
using Platform::Sound;

void SongAudioPlayer::Initialize() {
    coreSystem = AudioSystem::Current();
    if (coreSystem == nullptr) {
        Platform::Log::Warning("song player: no audio engine; songs cannot be loaded");
        return;
    }
    // Looked up by name first, so a repeated Initialize reuses the existing group.
    channelGroup = coreSystem->FindChannelGroup(CHANNEL_GROUP_NAME);
    if (channelGroup == nullptr) channelGroup = coreSystem->CreateChannelGroup(CHANNEL_GROUP_NAME);
}

bool SongAudioPlayer::LoadSound(const std::filesystem::path& path, bool paused) {
    ReleaseSound();
    // Goes through Start with a null sound so that this failure also resets the state and sets
    // LastLoadError.
    if (coreSystem == nullptr) return Start(nullptr, "no audio engine", paused);
    AudioError error;
    auto loaded = coreSystem->CreateSound(path, Sound::Mode::Stream, &error);
    return Start(std::move(loaded), error.Message, paused);
}

bool SongAudioPlayer::LoadSound(std::string bytes, bool paused) {
    ReleaseSound();
    if (coreSystem == nullptr) return Start(nullptr, "no audio engine", paused);
    AudioError error;
    auto loaded = coreSystem->CreateSound(std::move(bytes), Sound::Mode::Stream, &error);
    return Start(std::move(loaded), error.Message, paused);
}

// The members sound and SoundLength are filled only after a valid channel exists, so each failed
// return leaves no song loaded.
bool SongAudioPlayer::Start(std::shared_ptr<Sound> loaded, const std::string& error, bool paused) {
    IsPlaying = false;
    SoundLength = 0;
    if (loaded == nullptr) {
        LastLoadError = error.empty() ? "the music cannot be decoded" : error;
        return false;
    }
    // A stream with no audio in it would make a song of length 0 that ends as soon as it starts.
    if (loaded->LengthSamples() == 0) {
        LastLoadError = "the music holds no audio";
        return false;
    }
    // Always created paused so that nothing is heard before the position is where it belongs.
    channel = coreSystem->PlaySound(loaded, channelGroup, true, true);
    if (!channel.IsValid()) {
        LastLoadError = "no free audio channel for the music";
        return false;
    }
    sound = std::move(loaded);
    SoundLength = sound->LengthMs();
    LastLoadError.clear();
    if (!paused) channel.SetPaused(false);
    IsPlaying = !paused;
    return true;
}

void SongAudioPlayer::PlaySound(std::uint32_t position) {
    // Seeks while still paused, so nothing from the old position is heard.
    channel.SetPosition(position);
    channel.SetPaused(false);
    IsPlaying = true;
}

void SongAudioPlayer::Resume(std::uint32_t position) {
    PlaySound(position);
}

void SongAudioPlayer::SetPaused(bool paused) {
    channel.SetPaused(paused);
    IsPlaying = !paused;
}

void SongAudioPlayer::Stop() {
    channel.SetPosition(0);
    channel.SetPaused(true);
    IsPlaying = false;
}

float SongAudioPlayer::CurrentSongPosition() const {
    // A float holds whole milliseconds exactly up to 16,777,216, a little over four and a half
    // hours.
    return static_cast<float>(channel.GetPosition());
}

bool SongAudioPlayer::IsEndSong() {
    const std::uint32_t position = channel.GetPosition();
    // For a song of 180000 ms, position 179800 leaves 200 and is not the end; 179801 leaves 199
    // and is.
    if (SoundLength - position < END_SONG_MARGIN) {
        SetPaused(true);
        return true;
    }
    return false;
}

void SongAudioPlayer::ChangeSpeed(float factor) {
    channel.SetPitch(factor);
}

void SongAudioPlayer::Release() {
    // The song goes before the group its channel plays in. The engine pointer stays, but the group
    // is gone until Initialize runs again.
    ReleaseSound();
    if (coreSystem != nullptr && channelGroup != nullptr) coreSystem->ReleaseChannelGroup(channelGroup);
    channelGroup = nullptr;
    IsPlaying = false;
}

void SongAudioPlayer::ReleaseSound() {
    // The channel stops before the reference to the sound it plays is dropped.
    channel.Stop();
    channel = {};
    sound.reset();
    SoundLength = 0;
    IsPlaying = false;
}

}  // namespace Quillfen
