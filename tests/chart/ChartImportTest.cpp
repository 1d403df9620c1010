// `quillfen chart import`: charts of other games, written for these tests, with their music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/LocalSongCatalogue.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "support/AudioFixtures.h"
#include "support/ChartFixtures.h"

using namespace QuillfenTest;
namespace fs = std::filesystem;

namespace {

// Built from the source directory fixed at compile time, so the tests do not depend on the working
// directory.
const fs::path kFixtures = fs::path(QF_SOURCE_DIR) / "tests" / "fixtures" / "import";

// Binary mode keeps line endings and music bytes unchanged. The folder must exist already, and the
// file is closed on return, so a command started afterwards reads it complete.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A mono WAV of a quiet tone.
std::string Wav(double seconds, int rate = 22050) {
    // The frame count is cut to a whole number: 20 s at 22050 frames per second gives 441000.
    return WavBytes(1, rate, static_cast<std::uint32_t>(seconds * rate), [rate](std::uint32_t f, int) {
        // Frame f lies f / rate seconds into the file; the factor keeps the peak at a quarter of
        // full scale.
        return 0.25f * static_cast<float>(std::sin(2 * M_PI * 330 * f / rate));
    });
}

// MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz, mono): empty side information
// decodes to zeros.
std::string SilentMp3(int frames) {
    // A frame without padding takes 144 * 128000 / 44100 = 417.96 bytes, cut to 417. The length
    // must match what the header announces, or a decoder would not find the next frame where it
    // expects it.
    std::string frame(417, '\0');
    const unsigned char header[4] = {0xff, 0xfb, 0x90, 0xc4};
    std::memcpy(frame.data(), header, 4);
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

// The fixture copied into the test's data folder with the music it names beside it.
fs::path Staged(const std::string& fixture, const std::string& musicBytes, const std::string& musicName = "tone.wav") {
    // The folder is the same for repeated calls within a test, so staging a fixture again
    // overwrites its chart, while music under another name stays beside it.
    const fs::path dir = Quillfen::Platform::DataFolder::Path() / "staged";
    fs::create_directories(dir);
    std::ifstream in(kFixtures / fixture, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("tone.wav");
    // Renames the first mention of the music and nothing else. The length 8 is that of "tone.wav",
    // and a fixture without that name is copied unchanged.
    if (at != std::string::npos && musicName != "tone.wav") text.replace(at, 8, musicName);
    WriteBytes(dir / fixture, text);
    // Directories in the name are dropped here but kept in the chart text. For "../../away.wav"
    // the bytes land beside the chart as away.wav while the chart still points two folders up.
    WriteBytes(dir / fs::path(musicName).filename(), musicBytes);
    return dir / fixture;
}

// Times are in seconds. In the tables a tap has an end of 0, a held note ends after its start, and
// the closing note has equal start and end.
struct Expected {
    int id;
    float start, end;
};

struct ImportCase {
    const char* fixture;
    // Pasted into the command line as it stands; an empty string imports with the default choice
    // of chart.
    const char* options;
    std::vector<Expected> notes;
    // An empty string is found at position 0 of whatever is printed, so such a case makes no
    // demand on the report.
    const char* report;  // a line the import prints, or ""
};

class ChartImportTest : public ::testing::TestWithParam<ImportCase> {};

// Text that does not parse gives an empty list, which then fails the caller's comparison of sizes.
std::vector<Expected> NotesOf(const std::string& chartText, float* durationNote = nullptr) {
    std::vector<Expected> out;
    auto doc = Quillfen::Platform::JsonDocument::Parse(chartText);
    if (!doc.Ok()) return out;
    if (durationNote != nullptr) *durationNote = static_cast<float>(doc.Root().Find("DurationNote").AsDouble());
    const auto list = doc.Root().Find("eventList");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const auto n = list.At(i);
        out.push_back({static_cast<int>(n.Find("NoteID").AsDouble()), static_cast<float>(n.Find("StartTime").AsDouble()),
                       static_cast<float>(n.Find("EndTime").AsDouble())});
    }
    return out;
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison and not as an exception.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Taps (their column picks the sound), holds and sliders as held notes, a gate opening each
// section, chords as one note, and a closing note after the last.
TEST_P(ChartImportTest, GivesTheExpectedNotesThatCheckAndVerifyAccept) {
    // The music must outlast the notes; the latest one in the table ends at 16 s.
    const fs::path chart = Staged(GetParam().fixture, Wav(20));
    const fs::path out = chart.parent_path() / "imported.json";
    const auto r = RunQuillfen("chart import " + chart.string() + " " + GetParam().options + " --out " + out.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(GetParam().report), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(from WAV)"), std::string::npos) << r.out;
    const auto notes = NotesOf(Slurp(out));
    const auto& expected = GetParam().notes;
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(notes.size(), expected.size()) << Slurp(out);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].id, expected[i].id) << "note " << i;
        EXPECT_NEAR(notes[i].start, expected[i].start, 1e-3) << "note " << i;
        EXPECT_NEAR(notes[i].end, expected[i].end, 1e-3) << "note " << i;
    }
    fs::path music = out;
    // The import writes the converted music beside the chart under the same stem, so imported.json
    // comes with imported.ogg.
    music.replace_extension(".ogg");
    const auto check = RunQuillfen("chart check " + out.string() + " --music " + music.string());
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // Searched for apart from the exit code, so a chart that is accepted with a warning still
    // fails here.
    EXPECT_EQ(check.err.find("warning: "), std::string::npos) << check.err;
    // Verifying depends on a seed, so a handful of them is tried and not just one lucky run.
    for (int seed = 1; seed <= 5; ++seed)
        EXPECT_EQ(RunQuillfen("chart verify " + out.string() + " --seed " + std::to_string(seed)).exitCode, 0)
            << "seed " << seed;
}

// Ids 1 to 3 are taps, 4 is a held note, 5 a gate and 0 the closing note. A gate lies 0.3 s before
// the note it leads to, as 5.2 before 5.5 in standard.osu. The closing note comes 1 s after the
// last one: 6 gives 7 there, and 3.5 gives 4.5 in mania.osu.
INSTANTIATE_TEST_SUITE_P(
    Formats, ChartImportTest,
    ::testing::Values(
        // Circles, a slider of 140 px at twice the velocity (0.25 s), a spinner, a break, a chord.
        ImportCase{"standard.osu", "", {{1, 1, 0}, {1, 1.5f, 0}, {4, 2, 2.25f}, {5, 5.2f, 0}, {1, 5.5f, 0}, {1, 6, 0}, {0, 7, 7}},
                   "skipped 1 spinners"},
        // Four keys: columns 0 to 3 give sounds 1, 2 (here a hold), 3, 1.
        ImportCase{"mania.osu", "", {{1, 1, 0}, {4, 1.5f, 2.5f}, {3, 3, 0}, {1, 3.5f, 0}, {0, 4.5f, 4.5f}}, ""},
        // A drum roll there and back (1.2 s), a denden skipped.
        ImportCase{"taiko.osu", "", {{1, 1, 0}, {1, 1.6f, 0}, {4, 2.2f, 3.4f}, {1, 5, 0}, {0, 6, 6}}, "skipped 1 spinners"},
        // A juice stream of 0.4 s, bananas skipped.
        ImportCase{"catch.osu", "", {{1, 1, 0}, {4, 1.4f, 1.8f}, {1, 4, 0}, {0, 5, 5}}, "skipped 1 spinners"},
        // The hardest chart: an offset, a stop, a tempo change, a hold, a roll, a mine, a fake, a chord.
        ImportCase{"song.sm",
                   "",
                   {{1, 0.5f, 0}, {2, 1, 0}, {4, 1.5f, 2.5f}, {5, 3.2f, 0}, {1, 3.5f, 0}, {4, 5, 7}, {5, 14.7f, 0},
                    {1, 15, 0}, {0, 16, 16}},
                   "merged 1 notes into chords"},
        ImportCase{"song.sm", "--difficulty easy", {{1, 0.5f, 0}, {0, 1.5f, 1.5f}}, ""},
        // The chart's own tempo overrides the song's.
        ImportCase{"song.ssc", "", {{1, 0, 0}, {4, 1, 3}, {5, 3.7f, 0}, {3, 4, 0}, {0, 5, 5}}, ""},
        ImportCase{"song.ssc", "--difficulty Medium", {{1, 0, 0}, {2, 1, 0}, {0, 2, 2}}, ""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name and wants each
        // name once. song.sm becomes song_sm, and with options song_sm_picked, so a second case
        // with options for the same fixture would need another ending.
        std::string name = info.param.fixture;
        for (char& c : name)
            if (c == '.') c = '_';
        return name + (std::strlen(info.param.options) > 0 ? "_picked" : "");
    });

TEST(ChartImportCommandTest, DamagedFilesAreRefusedWithTheLine) {
    struct Case {
        const char* fixture;
        const char* reason;
    };
    for (const Case& c : {Case{"damaged.osu", "line 8: a hit object needs x, y, time and type numbers"},
                          Case{"damaged.sm", "line 11: unknown note 'X'"}}) {
        // The music staged here is good, so the refusal can only concern the chart.
        const auto r = RunQuillfen("chart import " + Staged(c.fixture, Wav(2)).string() + " --out x.json");
        EXPECT_EQ(r.exitCode, 2) << c.fixture;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // The error lists the difficulties by their spelling in the file. Matching ignores case, as
    // the table above picks the Easy chart with "easy".
    const auto sm = RunQuillfen("chart import " + Staged("song.sm", Wav(2)).string() + " --difficulty Expert");
    EXPECT_EQ(sm.exitCode, 2);
    EXPECT_NE(sm.err.find("no chart of difficulty \"Expert\" (there are: Easy, Hard)"), std::string::npos) << sm.err;
}

TEST(ChartImportCommandTest, MusicIsConvertedOrRefusedWithTheReason) {
    const fs::path flac = fs::path(QF_SOURCE_DIR) / "tests" / "fixtures" / "tone-440hz-half-second.flac";
    const fs::path crafted = fs::path(QF_SOURCE_DIR) / "tests" / "fixtures" / "crafted-music.ogg";
    struct Case {
        std::string name, bytes;
        int exitCode;
        const char* says;
    };
    // The kind of music is judged by its bytes: the refused tone.opus is reported with the four
    // characters it starts with. Refusals end with exit code 2, whether the format is unknown, the
    // data is broken or the file is empty.
    const Case cases[] = {
        {"tone.mp3", SilentMp3(300), 0, "(from MP3)"},
        {"song.ogg", Slurp(fs::path(QF_SOURCE_DIR) / "resources" / "Music" / "pixel_quest.ogg.bytes"), 0,
         "(from Ogg Vorbis)"},
        {"tone.flac", Slurp(flac), 0, "(from FLAC)"},
        {"tone.opus", "OpusHead, or something else", 2, "not Ogg Vorbis, MP3, FLAC or WAV music (it starts with \"Opus\")"},
        {"crafted.ogg", Slurp(crafted), 2, "error: the music"},
        {"empty.wav", "", 2, "the file is empty"},
    };
    for (const auto& c : cases) {
        // The same output name serves all cases, so m.ogg has to be compared within the pass that
        // wrote it.
        const auto r = RunQuillfen("chart import " + Staged("mania.osu", c.bytes, c.name).string() + " --out " +
                                   (Quillfen::Platform::DataFolder::Path() / "m.json").string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        // Success is reported on one stream and refusal on the other; joining them lets one search
        // serve both kinds of case.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.name << ": " << r.out << r.err;
        // Ogg Vorbis that decodes whole is kept byte for byte.
        if (c.name == "song.ogg") {
            EXPECT_EQ(Slurp(Quillfen::Platform::DataFolder::Path() / "m.ogg"), c.bytes);
        }
    }
    // A name that leaves the chart's folder is not followed.
    const auto away = RunQuillfen("chart import " + Staged("mania.osu", Wav(1), "../../away.wav").string());
    EXPECT_EQ(away.exitCode, 2);
    EXPECT_NE(away.err.find("is not a file beside the chart"), std::string::npos) << away.err;
}

TEST(ChartImportCommandTest, ImportedSongsJoinTheLocalCatalogueAndPlayByTheirId) {
    // Without --out the import adds the song to the local catalogue. Ids start at 100000 and count
    // up, so the second import gets 100001.
    const auto first = RunQuillfen("chart import " + Staged("mania.osu", Wav(8)).string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("imported as song 100000: Mania Test"), std::string::npos) << first.out;
    const auto second = RunQuillfen("chart import " + Staged("song.ssc", Wav(8)).string());
    EXPECT_NE(second.out.find("imported as song 100001: SSC Test"), std::string::npos) << second.out;

    // Reads back the list that the commands wrote, which works because they share the test's data
    // folder.
    Quillfen::LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 2u);
    EXPECT_EQ(catalogue.Songs()[1].SongNameDownload, "local_100001");

    const auto play = RunQuillfen("play --song 100000 --headless --autoplay --seed 2 --report json");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    auto report = Quillfen::Platform::JsonDocument::Parse(play.out);
    ASSERT_TRUE(report.Ok()) << play.out;
    EXPECT_EQ(report.Root().Find("result").AsString(), "GameEnded");
    // One fewer than the five entries that mania.osu imports to, as the closing note is not
    // counted.
    EXPECT_EQ(report.Root().Find("NoteConsumed").AsDouble(), 4);
    EXPECT_EQ(report.Root().Find("misses").AsDouble(), 0);
    // The first id not given out yet, so there is no song to play.
    EXPECT_EQ(RunQuillfen("play --song 100002 --headless").exitCode, 2);
}

TEST(LocalSongCatalogueTest, AListThatDoesNotReadIsKeptAndRefusesNewSongs) {
    const fs::path list = Quillfen::Platform::DataFolder::Path() / Quillfen::LocalSongCatalogue::FileName;
    // Cut off in the middle of the array, as an interrupted write might leave it.
    WriteBytes(list, "{\"Songs\": [");
    Quillfen::LocalSongCatalogue catalogue;
    std::string error;
    EXPECT_FALSE(catalogue.Load(&error));
    EXPECT_NE(error.find("LocalSongs.json does not read"), std::string::npos) << error;
    // The failed Load makes the catalogue refuse additions. Saving a new list now would replace
    // the file and lose whatever songs it still names, so its bytes are compared below.
    EXPECT_FALSE(catalogue.Add("x", "y", "{}", "OggS", error));
    EXPECT_NE(error.find("move it away"), std::string::npos);
    EXPECT_EQ(Slurp(list), "{\"Songs\": [");
}

TEST(LocalSongCatalogueTest, SongsOutsideOurNumberingAreIgnoredAndIdsNeverRepeat) {
    const fs::path list = Quillfen::Platform::DataFolder::Path() / Quillfen::LocalSongCatalogue::FileName;
    // Id 5 lies below the range of local songs, so that entry is dropped along with its path out
    // of the folder. The kept song has id 100003, while the stored counter is already at 100007.
    WriteBytes(list, R"({"NextID":100007,"Songs":[{"ID":5,"SongNameDownload":"../../etc"},)"
                     R"({"ID":100003,"SongNameDownload":"local_100003","Name":"kept"}]})");
    Quillfen::LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 1u);
    EXPECT_EQ(catalogue.Songs()[0].Name, "kept");
    std::string error;
    const auto added = catalogue.Add("new", "me", "{}", "OggS", error);
    ASSERT_TRUE(added) << error;
    // The id comes from the stored counter and not from the highest song plus one, which would be
    // 100004. Ids of songs that are gone are therefore not given out again.
    EXPECT_EQ(added->ID, 100007);
    // Add also stores the music, under a name built from the new id.
    EXPECT_TRUE(fs::exists(Quillfen::Platform::DataFolder::Path() / "Music" / "local_100007.ogg"));
}

TEST(LocalSongCatalogueTest, ThePlayersOwnSongsAreFreeWhateverTheListSays) {
    const fs::path list = Quillfen::Platform::DataFolder::Path() / Quillfen::LocalSongCatalogue::FileName;
    // The price sits in the file, which can be edited by hand; loading has to replace it with the
    // free type.
    WriteBytes(list, R"({"NextID":100001,"Songs":[{"ID":100000,"Name":"Mine","SongNameDownload":"local_100000",
                        "Price":{"Type":2,"Value":200}}]})");
    Quillfen::LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 1u);
    EXPECT_EQ(catalogue.Songs()[0].Price.Type, static_cast<std::int32_t>(Quillfen::PriceType::Free));
    std::string error;
    const auto added = catalogue.Add("New", "", "{}", "OggS", error);
    ASSERT_TRUE(added) << error;
    // A newly added song gets the same free price as one read from the list.
    EXPECT_EQ(added->Price.Type, static_cast<std::int32_t>(Quillfen::PriceType::Free));
}
