/*
 * Runs the program's command line inside the test process and checks the exit code, output and
 * error text of "audio info". RunQuillfen captures both streams around the call, and Soxi asks an
 * outside tool for the same facts, so the figures are confirmed by a second reader where that tool
 * is installed. Since the call shares the process, settings it changes stay changed until a test
 * puts them back.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "AudioTestSounds.h"
#include "app/CommandLine.h"
#include "audio/SoundManager.h"

namespace {

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

// Takes the arguments without the program name and puts it in front, where a command line expects
// it. The list is a copy, and argv points into its strings, so it must not change once the
// pointers are collected.
CommandResult RunQuillfen(std::vector<std::string> args) {
    args.insert(args.begin(), "quillfen");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int code = Quillfen::App::RunCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    return {code, out, ::testing::internal::GetCapturedStderr()};
}

// Returns the first line soxi prints for one flag, without its line ending. The result is empty if
// the command cannot be started or prints nothing.
std::string Soxi(const std::string& flag, const std::filesystem::path& file) {
    FILE* p = popen(("soxi " + flag + " '" + file.string() + "' 2>/dev/null").c_str(), "r");
    if (p == nullptr) return {};
    char line[64] = {};
    std::string out = std::fgets(line, sizeof line, p) != nullptr ? line : "";
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST(AudioInfoCommandTest, PrintsFormatAndExactLength) {
    const auto file = Quillfen::Test::WriteTempFile("info.ogg", Quillfen::Test::SineOgg(44100, 2, 123457));
    CommandResult r = RunQuillfen({"audio", "info", file.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The length is cut to whole milliseconds: 123457 * 1000 / 44100 is 2799.47, printed as 2799.
    // Samples are counted per channel, so two channels do not double the number.
    EXPECT_EQ(r.out, "sample rate: 44100\nchannels: 2\nlength: 2799 ms\nsamples: 123457\n");
    // Placed after the command's own checks, so those still count on a machine without soxi.
    if (std::system("command -v soxi >/dev/null 2>&1") != 0) GTEST_SKIP() << "soxi is not installed";
    EXPECT_EQ(Soxi("-s", file), "123457");
    EXPECT_EQ(Soxi("-r", file), "44100");
    EXPECT_EQ(Soxi("-c", file), "2");
}

// A file from another encoder, read by another reader.
TEST(AudioInfoCommandTest, AgreesWithSoxOnItsOwnFile) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    // The placeholder is written only to have its folder created; sox then makes its own file
    // there.
    const auto file = Quillfen::Test::WriteTempFile("sox/placeholder", "").parent_path() / "sox.ogg";
    ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 '" + file.string() + "' synth 1.2345 sine 300").c_str()), 0);
    CommandResult r = RunQuillfen({"audio", "info", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The expected text is built from soxi's sample count, as the encoder decides the exact
    // number. With 27221 samples, the whole-number division gives 1234 ms.
    EXPECT_EQ(r.out, "sample rate: 22050\nchannels: 1\nlength: " +
                         std::to_string(std::stoull(Soxi("-s", file)) * 1000 / 22050) +
                         " ms\nsamples: " + Soxi("-s", file) + "\n");
}

TEST(AudioInfoCommandTest, UnreadableAndUndecodableFilesFailWithAReason) {
    const auto garbage = Quillfen::Test::WriteTempFile("garbage.ogg", "OggS but not really a stream");
    // Code 1 stands for a path that cannot be read as a file, here a missing one and a folder;
    // code 2 for a file that is read but cannot be decoded.
    const struct {
        std::string file;
        int code;
    } cases[] = {{(garbage.parent_path() / "missing.ogg").string(), 1},
                 {garbage.parent_path().string(), 1},
                 {garbage.string(), 2}};
    for (const auto& c : cases) {
        CommandResult r = RunQuillfen({"audio", "info", c.file});
        EXPECT_EQ(r.code, c.code) << c.file;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    }
}

// Every command takes the audio device's rate and buffer size; values the device cannot use are
// refused before anything runs.
TEST(AudioInfoCommandTest, AudioDeviceOptionsReachTheEngineSettings) {
    const auto file = Quillfen::Test::WriteTempFile("options.ogg", Quillfen::Test::SineOgg(44100, 1, 4410));
    // The list's element type is deduced from the first entry, which is why only that one spells
    // out the vector.
    for (const auto& bad : {std::vector<std::string>{"--audio-buffer", "8"},
                            {"--audio-buffer", "100000"},
                            {"--audio-rate", "1000"},
                            {"--audio-rate", "fast"}}) {
        std::vector<std::string> args = bad;
        // The options go before the command. Its file is valid, so a refusal can be due only to
        // the option.
        args.insert(args.end(), {"audio", "info", file.string()});
        CommandResult r = RunQuillfen(args);
        EXPECT_EQ(r.code, 2) << bad[0] << " " << bad[1];
        EXPECT_NE(r.err.find(bad[0]), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // A copy, not a reference, so it can restore the static settings at the end. The check below
    // also shows that the refused values left the buffer size alone.
    const auto defaults = Quillfen::SoundManager::EngineSettings;
    EXPECT_EQ(defaults.BufferFrames, 512);
    CommandResult r =
        RunQuillfen({"--audio-rate", "44100", "--audio-buffer", "1024", "audio", "info", file.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Quillfen::SoundManager::EngineSettings.SampleRate, 44100);
    EXPECT_EQ(Quillfen::SoundManager::EngineSettings.BufferFrames, 1024);
    Quillfen::SoundManager::EngineSettings = defaults;
}
