/*
 * Checks how music files of several formats are recognised, decoded to samples and converted to
 * Ogg Vorbis, and which errors unusable files give. The inputs are small files written to the
 * test's data folder and a FLAC fixture from the source tree. Decoding fills an output argument
 * and returns an error that converts to false on success, so the tests assert on the error before
 * they look at the samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/MusicFileDecoder.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/storage/DataFolder.h"
#include "support/AudioFixtures.h"

using Quillfen::Platform::MusicFileDecoder;
namespace fs = std::filesystem;

namespace {

// A WAV whose channel c holds (c + 1) x 1000 / 32767 throughout.
fs::path WriteWav(const std::string& name, int channels, int rate, std::uint32_t frames) {
    // The frame number is ignored: with a constant level per channel, a single frame shows how the
    // channels were mixed.
    const std::string bytes = QuillfenTest::WavBytes(channels, rate, frames, [](std::uint32_t, int c) {
        return static_cast<float>((c + 1) * 1000) / 32767;
    });
    const fs::path path = Quillfen::Platform::DataFolder::Path() / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace

TEST(MusicFileDecoderTest, TellsTheFormatByTheFirstBytes) {
    using F = MusicFileDecoder::Format;
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes inside the literals; as a plain C string this one would
    // end after OggS.
    EXPECT_EQ(MusicFileDecoder::Detect("OggS\0\x02"sv), F::OggVorbis);
    EXPECT_EQ(MusicFileDecoder::Detect("fLaC\0\0\0\x22"sv), F::Flac);
    // RIFF is a container shared with other formats, so the tag at bytes 8 to 11 has to decide, as
    // the AVI case below shows.
    EXPECT_EQ(MusicFileDecoder::Detect("RIFF\x24\0\0\0WAVEfmt "sv), F::Wav);
    EXPECT_EQ(MusicFileDecoder::Detect("RIFF\x24\0\0\0AVI LIST"sv), F::Unknown);
    EXPECT_EQ(MusicFileDecoder::Detect("ID3\x04"), F::Mp3);
    EXPECT_EQ(MusicFileDecoder::Detect("\xff\xfb\x90\x64"), F::Mp3);
    EXPECT_EQ(MusicFileDecoder::Detect("\xff\xf9"), F::Unknown);  // reserved layer: AAC's ADTS header
    EXPECT_EQ(MusicFileDecoder::Detect(""), F::Unknown);
}

TEST(MusicFileDecoderTest, WavDecodesEveryFrameAndWideFilesMixDownToStereo) {
    MusicFileDecoder::Pcm pcm;
    ASSERT_FALSE(MusicFileDecoder::Decode(WriteWav("mono.wav", 1, 22050, 2205), pcm));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 22050);
    ASSERT_EQ(pcm.interleaved.size(), 2205u);
    EXPECT_NEAR(pcm.interleaved[100], 1000 / 32768.0, 1e-4);
    EXPECT_NEAR(pcm.Seconds(), 0.1, 1e-9);

    // Reuses the filled pcm, so decoding must replace the earlier 2205 samples: 800 frames in
    // stereo give exactly 1600.
    ASSERT_FALSE(MusicFileDecoder::Decode(WriteWav("wide.wav", 4, 8000, 800), pcm));
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_EQ(pcm.interleaved.size(), 1600u);
    // Channels 1 and 3 (1000 and 3000) to the left, 2 and 4 to the right, averaged.
    EXPECT_NEAR(pcm.interleaved[0], 2000 / 32768.0, 1e-4);
    // Channels 2 and 4 hold 2000 and 4000, so their average is 3000.
    EXPECT_NEAR(pcm.interleaved[1], 3000 / 32768.0, 1e-4);
}

TEST(MusicFileDecoderTest, FlacBecomesOggVorbisOfTheSameLength) {
    const fs::path flac = fs::path(QF_SOURCE_DIR) / "tests" / "fixtures" / "tone-440hz-half-second.flac";
    MusicFileDecoder::Pcm pcm;
    ASSERT_FALSE(MusicFileDecoder::Decode(flac, pcm));
    EXPECT_EQ(pcm.sampleRate, 8000);
    // Half a second at 8000 Hz in one channel.
    EXPECT_EQ(pcm.interleaved.size(), 4000u);
    float peak = 0;
    for (float s : pcm.interleaved) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.5f);

    std::string ogg;
    MusicFileDecoder::Format format{};
    ASSERT_FALSE(MusicFileDecoder::ToOggVorbis(flac, ogg, format));
    EXPECT_EQ(format, MusicFileDecoder::Format::Flac);
    Quillfen::Platform::VorbisDecoder decoder;
    ASSERT_FALSE(decoder.OpenMemory(std::make_shared<const std::string>(ogg)));
    EXPECT_EQ(decoder.GetInfo().SampleRate, 8000);
    // Vorbis codes audio in blocks, so the end has to be trimmed for the length to come back as
    // exactly 4000 samples.
    EXPECT_EQ(decoder.GetInfo().LengthSamples, 4000u);
}

TEST(MusicFileDecoderTest, RefusesWhatItCannotUseWithTheReason) {
    const fs::path dir = Quillfen::Platform::DataFolder::Path();
    std::ofstream(dir / "text.mp3") << "just words";
    MusicFileDecoder::Pcm pcm;
    // The content decides and not the extension; the message quotes the first four bytes.
    auto error = MusicFileDecoder::Decode(dir / "text.mp3", pcm);
    EXPECT_EQ(error.Type, Quillfen::Platform::AudioError::Kind::CannotDecode);
    EXPECT_EQ(error.Message, "not Ogg Vorbis, MP3, FLAC or WAV music (it starts with \"just\")");
    error = MusicFileDecoder::Decode(dir / "missing.wav", pcm);
    // A file that cannot be opened is told apart from one that opens but holds no usable music.
    EXPECT_EQ(error.Type, Quillfen::Platform::AudioError::Kind::CannotRead);
    // A WAV header with its data cut off.
    const fs::path cut = WriteWav("cut.wav", 1, 8000, 0);
    // With zero frames the format is recognised but there is nothing to play, which must be an
    // error and not an empty success.
    error = MusicFileDecoder::Decode(cut, pcm);
    EXPECT_TRUE(error);
    EXPECT_EQ(error.Message, "holds no audio");
}
