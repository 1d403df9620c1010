/*
 * Checks that music validation accepts a sound Ogg Vorbis song and refuses broken or foreign bytes
 * with a fitting reason. Every input goes through both the memory and the file entry point, which
 * must agree. A returned error that converts to false means the music passed.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>

#include "AudioTestSounds.h"
#include "platform/audio/MusicCheck.h"
#include "platform/storage/AtomicFile.h"

using namespace Quillfen::Platform;
using Quillfen::Test::SineOgg;

namespace {

// An audio page whose packets are all garbage (resealed, so only the decoder can tell).
std::string WithAGarbledAudioPage(std::string bytes) {
    std::vector<size_t> pages;
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
        pages.push_back(at);
    // The middle page lies past the Vorbis headers at the front, so the stream still opens and
    // only audio is damaged.
    auto* data = reinterpret_cast<unsigned char*>(bytes.data() + pages[pages.size() / 2]);
    // Byte 26 of an Ogg page header counts the segments, and one size byte for each follows from
    // byte 27. The sizes add up to the body length: 255 and 45 make 300 bytes.
    const int segments = data[26];
    long body = 0;
    for (int i = 0; i < segments; ++i) body += data[27 + i];
    std::memset(data + 27 + segments, 0xFF, static_cast<size_t>(body));
    ogg_page page{data, 27 + segments, data + 27 + segments, body};
    ogg_page_checksum_set(&page);
    return bytes;
}

}  // namespace

TEST(MusicCheckTest, GoodMusicPassesFromFileAndMemory) {
    const std::string ogg = SineOgg(44100, 2, 40000);
    EXPECT_FALSE(MusicCheck::Memory(std::make_shared<const std::string>(ogg)));
    EXPECT_FALSE(MusicCheck::File(Quillfen::Test::WriteTempFile("good.ogg", ogg)));
}

struct RefusedCase {
    const char* name;
    // A function, so that the input is built when its test runs and not while the cases are being
    // registered.
    std::function<std::string()> bytes;
    const char* reason;
};

class MusicCheckRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MusicCheckRefusalTest, IsRefusedWithTheReason) {
    const std::string bytes = GetParam().bytes();
    for (const AudioError& error : {MusicCheck::Memory(std::make_shared<const std::string>(bytes)),
                                    MusicCheck::File(Quillfen::Test::WriteTempFile("bad.ogg", bytes))}) {
        EXPECT_EQ(error.Type, AudioError::Kind::CannotDecode);
        EXPECT_NE(error.Message.find(GetParam().reason), std::string::npos) << "message: " << error.Message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MusicCheckRefusalTest,
    ::testing::Values(
        RefusedCase{"Crafted",
                    [] {
                        return *Quillfen::Platform::AtomicFile::Read(
                            std::filesystem::path(QF_SOURCE_DIR) / "tests/fixtures/crafted-music.ogg",
                            nullptr, 1 << 20);
                    },
                    "byte"},
        RefusedCase{"NotMusic", [] { return std::string("<html>quota exceeded</html>"); }, "Ogg"},
        RefusedCase{"GarbledAudio", [] { return WithAGarbledAudioPage(SineOgg(44100, 1, 200000)); },
                    "samples decode"}),
    [](const auto& info) { return std::string(info.param.name); });
