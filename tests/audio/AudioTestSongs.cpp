/*
 * Makes the songs, charts and files that the audio tests load, and sets up their sound fixture.
 * Songs are computed as samples and encoded in memory, then served or written to the data folder
 * by a test. The fixture selects the virtual audio backend, records song events in the order they
 * are posted, and advances time only by stepping the engine.
 */
#include "AudioTestSongs.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "core/EventDispatcher.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/DataFolder.h"

namespace QuillfenTest {

using namespace Quillfen;

std::string SongOgg(double seconds, int sampleRate, double toneSeconds, float amplitude, double hz) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
    // A negative tone length means that the tone lasts the whole song. At 48000 Hz, a tone of 0.5
    // s fills 24000 frames and the rest stays at the zeros set below.
    const auto toneFrames =
        toneSeconds < 0.0 ? frames : static_cast<std::size_t>(std::llround(toneSeconds * sampleRate));
    std::vector<float> pcm(frames * 2, 0.0f);
    for (std::size_t i = 0; i < frames && i < toneFrames; ++i) {
        const auto v = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
        // Left and right samples alternate, so frame i takes places 2i and 2i + 1.
        pcm[2 * i] = v;
        pcm[2 * i + 1] = v;
    }
    std::string ogg = Platform::OggVorbisEncoder::Encode(pcm, 2, sampleRate);
    EXPECT_FALSE(ogg.empty());
    return ogg;
}

std::string ChartJson() {
    return R"({"eventList":[{"NoteID":1,"StartTime":0.5},{"NoteID":2,"StartTime":1.0}]})";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path WriteDataFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = Platform::DataFolder::Path() / relative;
    WriteFile(path, bytes);
    return path;
}

void SoundFixture::SetUp() {
    SceneFixture::SetUp();
    // The settings come before the first use of Sound() in this function; the asserts at the end
    // confirm that the engine took the virtual backend.
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    SoundManager::EngineSettings.SampleRate = 48000;
    for (QFEventID id :
         {QFEventID::DownloadSongFailed, QFEventID::LoadSongDownloadStart, QFEventID::LoadSongSuccess,
          QFEventID::LoadSongFailed, QFEventID::LoadSongMP3Success}) {
        EventDispatcher::Instance().RegisterListener(id,
                                                     [this, id](const std::any&) { Events.push_back(id); });
    }
    ASSERT_NE(Sound().AudioEngine(), nullptr);
    ASSERT_EQ(Sound().AudioEngine()->GetBackend(), Platform::AudioSystem::Backend::Virtual);
}

void SoundFixture::Run(double seconds) {
    // Rounds to whole frames: 0.1 s becomes 6 steps.
    Frames(static_cast<int>(std::lround(seconds * 60.0)));
}

void SoundFixture::Frames(int frames) {
    for (int i = 0; i < frames; ++i) Platform::Runtime::Step(1.0f / 60.0f);
}

SongDataModel SoundFixture::Song(std::int32_t id, const std::string& name, bool isLocal) {
    SongDataModel song;
    song.ID = id;
    song.Name = name;
    // The download name equals the title, so a song called "slow" is fetched as slow.ogg and
    // slow.json.
    song.SongNameDownload = name;
    song.IsLocal = isLocal;
    return song;
}

}  // namespace QuillfenTest
