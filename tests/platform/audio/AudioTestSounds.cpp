/*
 * Makes the sine waves, Ogg Vorbis files and virtual-clock audio system that the audio tests
 * share. The songs are encoded on the spot by the platform's own encoder, and a step that fails in
 * here is reported as a failure of the calling test.
 */
#include "AudioTestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "platform/audio/OggVorbisEncoder.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen::Test {

std::vector<float> SineFrames(int sampleRate, int channels, uint64_t frames, double hz, float amplitude) {
    std::vector<float> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (uint64_t i = 0; i < frames; ++i) {
        // The phase comes from the frame number in double precision, so no rounding error builds
        // up over a long sound.
        const auto v = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return pcm;
}

std::string SineOgg(int sampleRate, int channels, uint64_t frames, double hz, float amplitude) {
    std::string ogg = Platform::OggVorbisEncoder::Encode(
        SineFrames(sampleRate, channels, frames, hz, amplitude), channels, sampleRate);
    EXPECT_FALSE(ogg.empty());
    return ogg;
}

std::filesystem::path WriteTempFile(const std::string& name, const std::string& bytes) {
    auto path = Platform::DataFolder::Path() / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a caller opens the path.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

VirtualAudio::VirtualAudio() {
    Platform::AudioSystem::Settings settings;
    settings.RunMode = Platform::AudioSystem::Mode::Virtual;
    settings.SampleRate = 48000;
    EXPECT_TRUE(m_system.Initialize(settings));
}

void VirtualAudio::Run(double seconds) {
    // Rounds to whole updates: 0.25 s gives 15.
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) m_system.Update(1.0 / 60.0);
}

}  // namespace Quillfen::Test
