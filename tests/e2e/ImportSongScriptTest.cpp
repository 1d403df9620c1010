// A player's own song through the home screen, driven by `quillfen script --headless`: the "My
// songs" tab's import button, a refusal, a packaged song's music typed in by its path (in a folder
// with a space in its name), the progress bar while it imports, the song in the list at once,
// played with autoplay to its end; and the calibration screen. No ad fills, so none covers them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/LocalSongCatalogue.h"
#include "platform/storage/DataFolder.h"
#include "support/ChartFixtures.h"

using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Script(const std::string& song, const std::string& shots) {
    const std::string wrong = song + ".txt";
    // Backspaces take the typed path back to its folder.
    const std::string erase(fs::path(wrong).filename().string().size(), '\b');
    return "wait scene MainGame 30\nautoplay on\nwait scene GameResult 400\ntap OnButtonHome\n"
           "wait scene MenuHome 30\nwait popup UI_PopUp_DailyReward 5\nkey back\nsleep 0.6\n"
           // My songs is the last tab: all, favourites, five tags, mine.
           "tap OnButtonChangeTabView#8\nsleep 0.3\nexpect text \"No songs here yet\"\n"
           "tap OnButtonImportSong\nwait popup UI_PopUp_ImportSong 5\n"
           "tap OnButtonImport\nsleep 0.2\nexpect text \"Type the path of a music file first.\"\n"
           "tap OnEditPath\ntype \"" +
           wrong +
           "\"\ntap OnButtonImport\nsleep 2\n"
           "expect text \"Not imported: not Ogg Vorbis, MP3, FLAC or WAV\"\n"
           "tap OnEditPath\ntype \"" +
           erase + fs::path(song).filename().string() +
           "\"\n"
           "tap OnButtonEasy\ntap OnButtonImport\nsleep 0.1\n"
           "screenshot " +
           shots +
           "/import_progress.png\n"
           "wait popup UI_PopUp_Notification 3000\nexpect text \"Song imported\"\ntap "
           "OnButtonConfirmed\nsleep 0.6\n"
           "expect text \"neon_drive\"\nscreenshot " +
           shots +
           "/import_list.png\n"
           "tap OnButtonPlay\nwait scene MainGame 30\nwait scene GameResult 400\n"
           "tap OnButtonHome\nwait scene MenuHome 30\n"
           "open Prefabs/UI_PopUp_Calibration\nwait popup UI_PopUp_Calibration 5\nsleep 1\n"
           "tap OnButtonTap\nsleep 0.5\ntap OnButtonTap\nsleep 0.3\nexpect text \"Taps: 2 of 16\"\n"
           "screenshot " +
           shots + "/calibration.png\n";
}

}  // namespace

TEST(ImportSongScriptTest, ASongImportedFromHomeIsListedAndPlayedToTheEnd) {
    const fs::path data = Quillfen::Platform::DataFolder::Path();
    const fs::path folder = data / "my music";
    fs::create_directories(folder);
    const fs::path song = folder / "neon_drive.ogg";
    fs::copy_file(fs::path(QF_SOURCE_DIR) / "resources" / "Music" / "neon_drive.ogg.bytes", song);
    std::ofstream(folder / "neon_drive.ogg.txt") << "not music at all";
    const std::string before = Bytes(song);
    setenv("QUILLFEN_AD_SERVICE", WriteTempFile("ads.json", R"({"FillRate":0})").c_str(), 1);

    const std::string shots = QF_BIN_DIR;
    const CommandResult run =
        RunQuillfen("script " + WriteTempFile("import.txt", Script(song.string(), shots)) +
                    " --headless --max-seconds 4000");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Both levels ran to their end: the first song, then the imported one.
    std::size_t ended = 0;
    for (std::size_t at = run.out.find("\"result\":\"GameEnded\""); at != std::string::npos;
         at = run.out.find("\"result\":\"GameEnded\"", at + 1))
        ++ended;
    EXPECT_EQ(ended, 2u) << run.out;
    EXPECT_NE(run.out.find("\"misses\":0"), std::string::npos);

    // The player's file is as it was; the song's copy is in the data folder's songs.
    EXPECT_EQ(Bytes(song), before);
    Quillfen::LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 1u);
    EXPECT_EQ(catalogue.Songs()[0].Name, "neon_drive");
    EXPECT_TRUE(fs::exists(data / "Music" / "local_100000.ogg"));
    EXPECT_TRUE(fs::exists(data / "Music" / "local_100000.json"));
    for (const char* shot : {"import_progress.png", "import_list.png", "calibration.png"})
        EXPECT_TRUE(fs::exists(fs::path(shots) / shot)) << shot;
}
