/*
 * Runs the import command as a player would from a shell, and judges it by its exit code, its two
 * output streams and what it leaves in the data folder. Signals are made in memory, written to a
 * folder outside the songs and passed to the command by path. What was imported is then read back
 * through the catalogue, the chart commands and a headless game. The tests count on starting with
 * an empty data folder, since they expect the first song ID and, after a refusal, no files at all.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "SongImportSignals.h"
#include "chart/ChartVerdict.h"
#include "data/LocalSongCatalogue.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "support/ChartFixtures.h"

namespace {

namespace fs = std::filesystem;
using QuillfenTest::RunQuillfen;

// The player's music lies outside the data folder's songs.
std::string Staged(const std::string& name, const std::string& bytes) {
    const fs::path dir = Quillfen::Platform::DataFolder::Path() / "outside";
    // Only "outside" is created here. The Music folder is left to the command, so a test can take
    // its absence as proof that nothing was stored.
    fs::create_directories(dir);
    Quillfen::Platform::AtomicFile::Write(dir / name, bytes);
    return (dir / name).string();
}

// Gives the encoded mono file as bytes; writing it to disk is left to Staged.
std::string Ogg(const Quillfen::SongImportTest::Signal& s) {
    return Quillfen::Platform::OggVorbisEncoder::Encode(s.samples, 1, s.rate);
}

// A signal written by libsndfile in one of its formats (FLAC, MP3), as the player's tools would.
std::string Staged(const std::string& name, const Quillfen::SongImportTest::Signal& s, int format) {
    const fs::path dir = Quillfen::Platform::DataFolder::Path() / "outside";
    fs::create_directories(dir);
    // libsndfile needs rate, channels and format for writing, and the other fields start at zero.
    SF_INFO info{};
    info.samplerate = s.rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open((dir / name).c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE does not end the function, and ASSERT cannot be used in one that returns a value,
    // so this return keeps a null file away from the calls below.
    if (file == nullptr) return {};
    // The count is in frames. With one channel that equals the number of samples.
    EXPECT_EQ(sf_writef_float(file, s.samples.data(), static_cast<sf_count_t>(s.samples.size())),
              static_cast<sf_count_t>(s.samples.size()));
    // Closing completes the file, so it must happen before the command reads it.
    sf_close(file);
    return (dir / name).string();
}

// Trailing newlines are dropped first, so "a\nb\n" gives "b" and not an empty line. Text without a
// newline is returned whole.
std::string LastLine(const std::string& out) {
    std::string text = out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

TEST(ImportAudioCommand, ASongIsChartedStoredAndPlaysToTheEnd) {
    const auto path = Staged("clicks.ogg", Ogg(Quillfen::SongImportTest::ClickTrack(120, 30)));
    const auto r = RunQuillfen("song import-audio " + path + " --difficulty easy --name 'Click Song'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 can only match at the very start, so this checks that the line begins
    // with the text.
    EXPECT_EQ(LastLine(r.out).rfind("imported: song ID 100000, Click Song (", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("120.0 BPM"), std::string::npos) << r.out;
    // The progress goes to the error stream, which leaves the normal output for the result line.
    EXPECT_NE(r.err.find("100%"), std::string::npos) << r.err;  // the progress bar

    Quillfen::LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 1u);
    EXPECT_EQ(catalogue.Songs()[0].Name, "Click Song");
    // The song's ID is part of the file name, and it is also what the play command below takes.
    const fs::path chart = Quillfen::Platform::DataFolder::Path() / "Music" / "local_100000.json";
    EXPECT_EQ(RunQuillfen("chart check " + chart.string()).exitCode, 0);
    EXPECT_EQ(RunQuillfen("chart verify " + chart.string() + " --seed 4").exitCode, 0);

    // The imported chart is played by the program itself with a fixed seed. It must reach the end
    // without a miss, which shows that the chart can be played and not only that it is well
    // formed.
    const auto play = RunQuillfen("play --song 100000 --headless --autoplay --seed 2 --report json");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    auto report = Quillfen::Platform::JsonDocument::Parse(play.out);
    ASSERT_TRUE(report.Ok()) << play.out;
    EXPECT_EQ(report.Root().Find("result").AsString(), "GameEnded");
    EXPECT_EQ(report.Root().Find("misses").AsDouble(), 0);
}

TEST(ImportAudioCommand, WavFlacAndMp3AreChartedAndKeptAsOggVorbis) {
    const auto clicks = Quillfen::SongImportTest::ClickTrack(120, 25);
    struct Case {
        std::string path;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {Staged("clicks.wav", clicks, SF_FORMAT_WAV | SF_FORMAT_PCM_16), "from WAV"},
        {Staged("clicks.flac", clicks, SF_FORMAT_FLAC | SF_FORMAT_PCM_16), "from FLAC"},
        {Staged("clicks.mp3", clicks, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III), "from MP3"},
    };
    // All three imports go into the same data folder, so the IDs count up by one from the first,
    // and id++ below follows them.
    int id = Quillfen::LocalSongCatalogue::FirstID;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto r = RunQuillfen("song import-audio " + c.path + " --quiet");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(LastLine(r.out).find(c.kind), std::string::npos) << r.out;
        const fs::path music = Quillfen::Platform::DataFolder::Path() / "Music" / ("local_" + std::to_string(id++) + ".ogg");
        const auto stored = Quillfen::Platform::AtomicFile::Read(music);
        ASSERT_TRUE(stored.has_value());
        // "OggS" is the mark at the start of every Ogg page, so the stored file is Ogg whatever
        // format came in.
        EXPECT_EQ(stored->substr(0, 4), "OggS");
    }
}

TEST(ImportAudioCommand, MusicLongerThanTwentyMinutesIsRefused) {
    // 20 minutes and a second of quiet clicks at a low rate keeps the file small.
    Quillfen::SongImportTest::Signal s;
    s.rate = 8000;
    // 1201 seconds at 8000 samples each are 9,608,000 samples, one second over the limit. The loop
    // below sets every 4000th one, a click each half second.
    s.samples.assign(static_cast<std::size_t>((20 * 60 + 1) * s.rate), 0.0f);
    for (std::size_t i = 0; i < s.samples.size(); i += static_cast<std::size_t>(s.rate / 2)) s.samples[i] = 0.5f;
    const auto r = RunQuillfen("song import-audio " + Staged("long.flac", s, SF_FORMAT_FLAC | SF_FORMAT_PCM_16) + " --quiet");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("longer than 20 minutes"), std::string::npos) << r.err;
    // The length is refused before anything is stored, so not even a catalogue file exists.
    EXPECT_FALSE(fs::exists(Quillfen::Platform::DataFolder::Path() / Quillfen::LocalSongCatalogue::FileName));
}

TEST(ImportAudioCommand, RefusedMusicLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::string bytes;
        int exitCode;
        const char* reason;
    };
    // The first three files are valid Ogg Vorbis and are refused for what they contain. The last
    // has a music file's name but plain text inside, so the format is judged by the bytes and not
    // by the extension.
    const std::vector<Case> cases = {
        {"short.ogg", Ogg(Quillfen::SongImportTest::ClickTrack(120, 12)), 2, "shorter than 20 s"},
        {"silence.ogg", Ogg(Quillfen::SongImportTest::Silence(25)), 2, "silent or noise"},
        {"noise.ogg", Ogg(Quillfen::SongImportTest::WhiteNoise(25)), 2, "silent or noise"},
        {"text.mp3", "not music at all, only words", 2, "not Ogg Vorbis, MP3, FLAC or WAV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunQuillfen("song import-audio " + Staged(c.name, c.bytes));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("imported"), std::string::npos);
    }
    // A file that cannot be found gives 1, while music or options that are not accepted give 2.
    EXPECT_EQ(RunQuillfen("song import-audio " + (Quillfen::Platform::DataFolder::Path() / "missing.wav").string()).exitCode, 1);
    // No x.ogg is staged, yet the code is 2 and not 1: the difficulty is judged before the file is
    // looked for.
    EXPECT_EQ(RunQuillfen("song import-audio x.ogg --difficulty extreme").exitCode, 2);
    // Checked after all the refusals together, so a trace left by any one of them would show here.
    EXPECT_FALSE(fs::exists(Quillfen::Platform::DataFolder::Path() / Quillfen::LocalSongCatalogue::FileName));
    EXPECT_FALSE(fs::exists(Quillfen::Platform::DataFolder::Path() / "Music"));
}

}  // namespace
