/*
 * Checks Vorbis decoding against sine files made in memory: reported lengths, seeking, refusal of
 * damaged input and the streaming path. The seeking and streaming tests decode the same bytes
 * twice, once whole into Sound::Pcm and once through a VorbisDecoder or AudioStream, and compare
 * the samples. The refusal tests edit the bytes or the page order of a good file and expect an
 * AudioError with a kind and a message. A page whose content is edited has to be resealed with a
 * new checksum, or it could be rejected for that alone and the edit would go untested.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "AudioTestSounds.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Voice.h"
#include "platform/storage/AtomicFile.h"

using namespace Quillfen::Platform;
using Quillfen::Test::SineOgg;

namespace {

// Counts frames by decoding everything: independent of the header's length field.
uint64_t DecodedFrames(VorbisDecoder& decoder) {
    // ReadStereo writes two floats a frame, also for a mono file, so 4096 frames need 8192 floats.
    // It returns 0 at the end, which ends the loop below.
    std::vector<float> buffer(2 * 4096);
    uint64_t total = 0;
    while (int n = decoder.ReadStereo(buffer.data(), 4096)) total += static_cast<uint64_t>(n);
    return total;
}

// Offsets of the Ogg pages in a file.
std::vector<size_t> PageOffsets(const std::string& bytes) {
    std::vector<size_t> pages;
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
        pages.push_back(at);
    return pages;
}

// Rewrites the CRC of the page at offset so that libogg accepts our edits.
void Reseal(std::string& bytes, size_t offset) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data() + offset);
    // Byte 26 holds the number of segments, and the table after it has one length byte for each;
    // their sum is the body size. A page with one segment of 30 bytes has a 28-byte header and a
    // 30-byte body, 58 in all.
    const int segments = data[26];
    long body = 0;
    for (int i = 0; i < segments; ++i) body += data[27 + i];
    ogg_page page{data, 27 + segments, data + 27 + segments, body};
    // libogg computes the checksum over header and body and writes it into the header, which lies
    // inside bytes.
    ogg_page_checksum_set(&page);
}

// Asks the soxi tool for the sample count as a second opinion. Gives nullopt when the tool is not
// installed, cannot be started or prints no number, so the length test also works on machines
// without it.
std::optional<uint64_t> Soxi(const std::filesystem::path& file) {
    // Probed first because popen only starts a shell and would succeed even when the tool is
    // missing.
    if (std::system("command -v soxi >/dev/null 2>&1") != 0) return std::nullopt;
    FILE* p = popen(("soxi -s '" + file.string() + "'").c_str(), "r");
    if (p == nullptr) return std::nullopt;
    unsigned long long samples = 0;
    const int read = std::fscanf(p, "%llu", &samples);
    pclose(p);
    if (read != 1) return std::nullopt;
    return samples;
}

}  // namespace

struct LengthCase {
    int Rate;
    int Channels;
    uint64_t Frames;
};

class VorbisLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(VorbisLengthTest, LengthIsExactToTheSample) {
    const LengthCase c = GetParam();
    const std::string ogg = SineOgg(c.Rate, c.Channels, c.Frames);
    const auto path = Quillfen::Test::WriteTempFile("length.ogg", ogg);
    VorbisDecoder decoder;
    // An AudioError counts as true when something failed, so ASSERT_FALSE means the file opened.
    ASSERT_FALSE(decoder.OpenFile(path));
    EXPECT_EQ(decoder.GetInfo().SampleRate, c.Rate);
    EXPECT_EQ(decoder.GetInfo().Channels, c.Channels);
    EXPECT_EQ(decoder.GetInfo().LengthSamples, c.Frames);
    EXPECT_EQ(DecodedFrames(decoder), c.Frames);
    if (auto soxi = Soxi(path)) {
        EXPECT_EQ(*soxi, c.Frames);
    }
    AudioError error;
    auto sound = Sound::FromMemory(ogg, Sound::Mode::Stream, &error);
    ASSERT_TRUE(sound);
    // Whole milliseconds, rounded down: 12345 frames at 44100 Hz are 279.9 ms and give 279, and
    // the single-frame case gives 0.
    EXPECT_EQ(sound->LengthMs(), c.Frames * 1000 / static_cast<uint64_t>(c.Rate));
}

INSTANTIATE_TEST_SUITE_P(Formats, VorbisLengthTest,
                         ::testing::Values(LengthCase{44100, 2, 12345}, LengthCase{48000, 2, 48000},
                                           LengthCase{22050, 1, 1001}, LengthCase{32000, 1, 100000},
                                           LengthCase{44100, 1, 1}));

TEST(VorbisDecoderTest, SeekIsSampleExact) {
    const std::string ogg = SineOgg(44100, 1, 50000, 1234.0);
    auto sound = Sound::FromMemory(ogg, Sound::Mode::Sample, nullptr);
    ASSERT_TRUE(sound);
    VorbisDecoder decoder;
    ASSERT_FALSE(decoder.OpenMemory(std::make_shared<const std::string>(ogg)));
    for (uint64_t frame : {0ull, 1ull, 4095ull, 33333ull, 49999ull}) {
        ASSERT_TRUE(decoder.Seek(frame));
        float out[2];
        ASSERT_EQ(decoder.ReadStereo(out, 1), 1);
        // Pcm is interleaved stereo even though the source is mono, so frame 33333 starts at index
        // 66666.
        EXPECT_FLOAT_EQ(out[0], sound->Pcm()[2 * frame]) << frame;
    }
}

// A way to spoil a good file: damage gets the clean bytes and returns what is to be opened. The
// name becomes part of the test's name, where googletest accepts only letters, digits and
// underscores.
struct BadInput {
    const char* name;
    std::function<std::string(std::string)> damage;
};

class DamagedVorbisTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(DamagedVorbisTest, IsRefusedWithAReason) {
    const std::string bytes = GetParam().damage(SineOgg(44100, 2, 20000));
    for (auto mode : {Sound::Mode::Stream, Sound::Mode::Sample}) {
        AudioError error;
        EXPECT_FALSE(Sound::FromMemory(bytes, mode, &error));
        EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
        EXPECT_FALSE(error.Message.empty());
    }
}

// Byte offsets inside the first page: 27-byte header, one lacing byte, then the identification
// packet ("\x01vorbis", version, channels at +11, rate at +12).
constexpr size_t kIdPacket = 28;

// HeaderOnly keeps 40 bytes, which is 28 + 12, so the identification packet breaks off right after
// the channel count and before the rate.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedVorbisTest,
    ::testing::Values(BadInput{"Empty", [](std::string) { return std::string(); }},
                      BadInput{
                          "NotVorbis",
                          [](std::string) { return std::string("RIFF....WAVEfmt this is not an ogg file"); }},
                      BadInput{"HeaderOnly", [](std::string s) { return s.substr(0, 40); }},
                      BadInput{"ZeroChannels",
                               [](std::string s) {
                                   s[kIdPacket + 11] = 0;
                                   // The first page starts at offset 0. Without the new checksum
                                   // libogg would drop the page and the zero channel count would
                                   // not be seen.
                                   Reseal(s, 0);
                                   return s;
                               }},
                      BadInput{"AbsurdRate",
                               [](std::string s) {
                                   // The largest signed 32-bit value: it is positive, so only an
                                   // upper limit on the rate can refuse it.
                                   const uint32_t rate = 0x7FFFFFFF;
                                   std::memcpy(s.data() + kIdPacket + 12, &rate, 4);
                                   Reseal(s, 0);
                                   return s;
                               }},
                      BadInput{"TinyRate",
                               [](std::string s) {
                                   const uint32_t rate = 3;
                                   std::memcpy(s.data() + kIdPacket + 12, &rate, 4);
                                   Reseal(s, 0);
                                   return s;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VorbisDecoderTest, MissingFileCannotBeRead) {
    VorbisDecoder decoder;
    // The placeholder is written only to create the folder x; nope.ogg beside it does not exist.
    AudioError error =
        decoder.OpenFile(Quillfen::Test::WriteTempFile("x/placeholder", "").parent_path() / "nope.ogg");
    EXPECT_EQ(error.Type, AudioError::Kind::CannotRead);
    error = decoder.OpenFile(Quillfen::Test::WriteTempFile("empty.ogg", ""));
    EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
}

// Random damage: flipped bytes (some pages resealed so the damage reaches the decoder itself) and
// truncation. Whatever opens must play through to its end without faults.
TEST(VorbisDecoderTest, CorruptedBytesNeverCrash) {
    const std::string good = SineOgg(44100, 2, 22050, 660.0);
    const std::vector<size_t> pages = PageOffsets(good);
    std::mt19937 rng(1234);
    Quillfen::Test::VirtualAudio audio;
    int opened = 0;
    for (int round = 0; round < 150; ++round) {
        std::string bytes = good;
        // Rounds go in threes: 0 changes bytes and leaves the checksums stale, 1 changes bytes and
        // reseals, 2 cuts the file short. With 150 rounds each kind comes up 50 times.
        if (round % 3 == 2) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, good.size() - 1)(rng));
        } else {
            const int flips = std::uniform_int_distribution<int>(1, 24)(rng);
            for (int i = 0; i < flips; ++i) {
                const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
                bytes[at] = static_cast<char>(rng());
            }
            if (round % 3 == 1)
                for (size_t p : pages)
                    if (bytes.compare(p, 4, "OggS") == 0 && p + 27 < bytes.size()) Reseal(bytes, p);
        }
        for (auto mode : {Sound::Mode::Stream, Sound::Mode::Sample}) {
            AudioError error;
            auto sound = Sound::FromMemory(bytes, mode, &error);
            if (!sound) {
                EXPECT_FALSE(error.Message.empty());
                continue;
            }
            ++opened;
            // A damaged header may claim any rate; a few seconds are enough to exercise decoding.
            const double seconds = static_cast<double>(sound->LengthSamples()) / sound->SampleRate();
            Channel channel = audio.System().PlaySound(sound, nullptr, false);
            // The extra 0.1 s carries a sound shorter than 3 s past its end: one that keeps the
            // original length of 0.5 s runs for 0.6 s, after which its channel must have stopped.
            audio.Run(std::min(seconds, 3.0) + 0.1);
            if (seconds < 3.0) {
                EXPECT_FALSE(channel.IsPlaying());
            }
            channel.Stop();
        }
    }
    // If all damage were refused at opening, nothing above would have tested playback.
    EXPECT_GT(opened, 0);
}

// The streaming path delivers exactly the decoded samples, also right after a seek, and drops
// blocks decoded for an earlier seek.
TEST(AudioStreamTest, StreamedFramesMatchTheDecodedSound) {
    const std::string ogg = SineOgg(48000, 2, 30000, 500.0);
    auto whole = Sound::FromMemory(ogg, Sound::Mode::Sample, nullptr);
    auto streamed = Sound::FromMemory(ogg, Sound::Mode::Stream, nullptr);
    ASSERT_TRUE(whole && streamed);
    auto stream = AudioStream::Open(streamed);
    ASSERT_TRUE(stream);
    Voice voice;
    Voice::Params params;
    params.Length = streamed->LengthSamples();
    params.Stream = stream.get();
    // Equal to the output rate given to Render, so no resampling gets in the way of the exact
    // comparison.
    params.SourceRate = 48000;
    // The first frames are requested and pumped by hand before the voice starts, so that its first
    // Render finds them ready. The second argument is the epoch that ties decoded blocks to a
    // seek.
    stream->Request(0, 0);
    stream->Pump();
    voice.Start(params);
    std::vector<float> out(2 * 2000, 0.0f);
    voice.Render(out.data(), 2000, 48000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], whole->Pcm()[i]) << i;

    // A seek the stream saw first (epoch 2) while the voice still plays epoch 1's request.
    stream->Request(12345, 1);
    stream->Pump();
    // Blocks for frame 12345 may still be queued from epoch 1 at this point; they must not be
    // heard once the voice reaches epoch 2.
    stream->Request(20000, 2);
    voice.Seek(12345, 1);  // the mixer applies the older command first
    voice.Seek(20000, 2);
    stream->Pump();
    std::fill(out.begin(), out.end(), 0.0f);
    voice.Render(out.data(), 2000, 48000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], whole->Pcm()[2 * 20000 + i]) << i;
    EXPECT_DOUBLE_EQ(voice.Position(), 2000.0);
}

namespace {

std::string CraftedMusic() {
    return *Quillfen::Platform::AtomicFile::Read(
        std::filesystem::path(QF_SOURCE_DIR) / "tests/fixtures/crafted-music.ogg", nullptr, 1 << 20);
}

// The pages of a clean file, cut apart so that cases can rearrange them.
std::vector<std::string> Pages(const std::string& bytes) {
    std::vector<size_t> at = PageOffsets(bytes);
    std::vector<std::string> pages;
    for (size_t i = 0; i < at.size(); ++i)
        pages.push_back(bytes.substr(at[i], (i + 1 < at.size() ? at[i + 1] : bytes.size()) - at[i]));
    return pages;
}

std::string Joined(const std::vector<std::string>& pages) {
    std::string out;
    for (const auto& p : pages) out += p;
    return out;
}

// Takes the page by value, so the caller's stays as it was. Bytes 14 to 17 hold the stream serial,
// and the checksum covers them, hence the Reseal.
std::string WithSerial(std::string page, uint32_t serial) {
    std::memcpy(page.data() + 14, &serial, 4);
    Reseal(page, 0);
    return page;
}

}  // namespace

// A fuzzed file whose pages libvorbisfile's seeking trips over (a second stream's page between
// ours, damaged bytes between pages): it used to crash the streaming thread on its first seek.
TEST(VorbisDecoderTest, TheCraftedFileIsRefusedFromFileAndMemory) {
    const auto path = std::filesystem::path(QF_SOURCE_DIR) / "tests/fixtures/crafted-music.ogg";
    VorbisDecoder decoder;
    AudioError error = decoder.OpenFile(path);
    EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
    EXPECT_NE(error.Message.find("byte"), std::string::npos) << error.Message;
    error = decoder.OpenMemory(std::make_shared<const std::string>(CraftedMusic()));
    EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
    for (auto mode : {Sound::Mode::Stream, Sound::Mode::Sample}) {
        EXPECT_FALSE(Sound::FromFile(path, mode, &error));
        EXPECT_FALSE(Sound::FromMemory(CraftedMusic(), mode, &error));
    }
}

// build receives its own copy of the pages and returns the file to open; reason is a piece of text
// that the error message must contain.
struct LayoutCase {
    const char* name;
    std::function<std::string(std::vector<std::string>)> build;
    const char* reason;  // empty: the file opens
};

class PageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Only the plain layout of links reaches the library; everything else is refused with where it
// went wrong, and then a seek in it can never go astray.
TEST_P(PageLayoutTest, OnlyPlainLinksOpen) {
    const std::vector<std::string> pages = Pages(SineOgg(44100, 1, 300000, 700.0));
    // The cases below touch pages 2 and 3, counted from 0. A fifth page makes sure that taking out
    // page 3 leaves a gap in the middle and not just a shorter file.
    ASSERT_GE(pages.size(), 5u);
    const std::string bytes = GetParam().build(pages);
    VorbisDecoder decoder;
    AudioError error = decoder.OpenMemory(std::make_shared<const std::string>(bytes));
    const std::string reason = GetParam().reason;
    if (reason.empty()) {
        ASSERT_FALSE(error) << error.Message;
        for (uint64_t frame : {200000ull, 0ull, 1000ull}) EXPECT_TRUE(decoder.Seek(frame));
    } else {
        EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
        EXPECT_NE(error.Message.find(reason), std::string::npos) << error.Message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PageLayoutTest,
    ::testing::Values(LayoutCase{"Plain", [](std::vector<std::string> p) { return Joined(p); }, ""},
                      LayoutCase{"Chained",
                                 [](std::vector<std::string> p) {
                                     std::string second;
                                     // A second link needs a serial of its own, on each of its
                                     // pages; the ChainReusingTheSerial case shows the refusal
                                     // otherwise.
                                     for (const auto& page : p) second += WithSerial(page, 0x777);
                                     return Joined(p) + second;
                                 },
                                 ""},
                      LayoutCase{"GarbageBetweenPages",
                                 [](std::vector<std::string> p) {
                                     p[2] = "0123456789" + p[2];
                                     return Joined(p);
                                 },
                                 "damaged data at byte"},
                      LayoutCase{"InterleavedStream",
                                 [](std::vector<std::string> p) {
                                     // The copy of page 3 lands ahead of the original, so a
                                     // foreign page sits between two pages of one stream.
                                     p.insert(p.begin() + 3, WithSerial(p[3], 0x999));
                                     return Joined(p);
                                 },
                                 "interleaved"},
                      LayoutCase{"MissingPage",
                                 [](std::vector<std::string> p) {
                                     // Page 2 is now followed by page 4. Each page is intact, and
                                     // only the jump in their sequence numbers gives the loss
                                     // away.
                                     p.erase(p.begin() + 3);
                                     return Joined(p);
                                 },
                                 "missing page"},
                      LayoutCase{"ChainReusingTheSerial",
                                 [](std::vector<std::string> p) { return Joined(p) + Joined(p); },
                                 "reuses a serial"},
                      LayoutCase{"CutOffTail",
                                 [](std::vector<std::string> p) {
                                     std::string s = Joined(p);
                                     // The last page's segment table still promises the ten bytes
                                     // cut off here.
                                     return s.substr(0, s.size() - 10);
                                 },
                                 "truncated page"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting and looping ask for frame 0 over and over: the decoder must stay exact through it.
TEST(VorbisDecoderTest, StartingOverIsSampleExact) {
    const std::string ogg = SineOgg(44100, 2, 20000, 900.0);
    auto sound = Sound::FromMemory(ogg, Sound::Mode::Sample, nullptr);
    ASSERT_TRUE(sound);
    VorbisDecoder decoder;
    ASSERT_FALSE(decoder.OpenMemory(std::make_shared<const std::string>(ogg)));
    std::vector<float> out(2 * 3000);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(decoder.Seek(0));
        int got = 0;
        while (got < 3000) {
            // ReadStereo may give fewer frames than asked. After 1000 frames the next call writes
            // from float 2000 on and asks for the other 2000 frames.
            const int n = decoder.ReadStereo(out.data() + 2 * got, 3000 - got);
            // The file has 20000 frames and only 3000 are read, so 0 cannot mean its end; the
            // check also keeps the loop from spinning.
            ASSERT_GT(n, 0);
            got += n;
        }
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], sound->Pcm()[i]) << round << " " << i;
    }
    EXPECT_FALSE(decoder.Damaged());
}
