/*
 * Drives the import pop-up through its own widgets on a test screen: an encoded Ogg file is staged
 * on disk, its path typed in, the import button clicked, and frames stepped until the worker's
 * result arrives. One test follows a successful import into the catalogue and the notification,
 * another a refusal that must leave nothing stored, and the last checks path cleaning without a
 * screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HomePopUpFixture.h"
#include "SongImportSignals.h"
#include "data/LocalSongCatalogue.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpImportSong.h"

namespace {

using namespace Quillfen;
namespace fs = std::filesystem;

class ImportSongPopUpTest : public QuillfenTest::HomePopUpFixture {
protected:
    static UIPopUpImportSong* Open(PopUpTest::Screen& screen) {
        return HomePopUpFixture::Open<UIPopUpImportSong>(screen, UIPopUpImportSong::kResourcePath);
    }
    static std::string Stage(const std::string& name, const SongImportTest::Signal& s) {
        // A folder of its own keeps the source file out of "Music", whose absence the refusal test
        // checks.
        const fs::path path = Platform::DataFolder::Path() / "outside" / name;
        fs::create_directories(path.parent_path());
        Platform::AtomicFile::Write(path, Platform::OggVorbisEncoder::Encode(s.samples, 1, s.rate));
        return path.string();
    }
    // Frames until the worker is done; the queue brings its result to the main thread.
    static void StepUntilDone(const UIPopUpImportSong& popup) {
        // The frame limit ends the loop even if the import never finishes; callers then fail on
        // their own expectations.
        for (int i = 0; i < 200000 && popup.IsImporting(); ++i) PopUpTest::Screen::Step();
    }
};

TEST_F(ImportSongPopUpTest, TheSongIsMadeOnAWorkerAndStoredWhileTheBarShowsAndCloseWaits) {
    PopUpTest::Screen screen;
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    const std::string file = Stage("Click Song.ogg", SongImportTest::ClickTrack(120, 30));
    // The padding and quotes must be stripped by the pop-up, or the file would not be found.
    popup->m_inputPath->SetTextWithoutNotify("  \"" + file + "\" ");
    std::optional<SongDataModel> imported;
    popup->OnImported = [&](const SongDataModel& song) { imported = song; };
    ASSERT_TRUE(popup->m_btnDifficulty[0]->Click());
    ASSERT_TRUE(popup->m_btnImport->Click());

    // No frame has been stepped since the click, so the result cannot have been delivered yet,
    // however fast the worker is.
    ASSERT_TRUE(popup->IsImporting());
    EXPECT_TRUE(popup->m_objProgress->ActiveSelf());
    EXPECT_FALSE(popup->m_btnImport->interactable);
    EXPECT_FALSE(popup->m_btnDifficulty[2]->interactable);
    popup->ClosePopUp(false, true);  // the back key: refused while the song is being made
    EXPECT_TRUE(popup->IsShowing());
    double seen = 0;
    // Steps by hand instead of calling StepUntilDone, because progress has to be sampled after
    // each frame; the maximum is kept, so a later drop does not matter.
    for (int i = 0; i < 200000 && popup->IsImporting(); ++i) {
        PopUpTest::Screen::Step();
        seen = std::max(seen, popup->Progress());
    }
    EXPECT_GT(seen, 0.5);  // the bar moved as the worker went

    ASSERT_TRUE(imported.has_value()) << popup->m_txtStatus->text;
    EXPECT_EQ(imported->Name, "Click Song");
    EXPECT_FALSE(popup->IsShowing());
    // A fresh catalogue has to load the song from storage, which shows that it was saved and not
    // just passed to OnImported.
    LocalSongCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load());
    ASSERT_EQ(catalogue.Songs().size(), 1u);
    EXPECT_EQ(catalogue.Songs()[0].ID, imported->ID);
    // The notification says what was made.
    ASSERT_NE(screen.manager->NewestShowingPopUp(), nullptr);
    EXPECT_EQ(screen.manager->NewestShowingPopUp()->GetNode().GetName(), "UI_PopUp_Notification");
}

TEST_F(ImportSongPopUpTest, ARefusalShowsItsReasonAndStoresNothing) {
    PopUpTest::Screen screen;
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    popup->m_inputPath->SetTextWithoutNotify(Stage("short.ogg", SongImportTest::ClickTrack(120, 12)));
    ASSERT_TRUE(popup->m_btnImport->Click());
    StepUntilDone(*popup);
    // rfind from position 0 can only match at the start, so this is a prefix check and the status
    // may go on after it.
    EXPECT_EQ(popup->m_txtStatus->text.rfind("Not imported: the music is 12 s long: shorter than 20 s", 0),
              0u)
        << popup->m_txtStatus->text;
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_TRUE(popup->m_btnImport->interactable);
    EXPECT_FALSE(fs::exists(Platform::DataFolder::Path() / LocalSongCatalogue::FileName));
    EXPECT_FALSE(fs::exists(Platform::DataFolder::Path() / "Music"));
}

TEST(ImportSongPopUp, APathLosesTheBlanksAndQuotesACopyBringsAlong) {
    // Only a matching pair of outer quotes goes: the apostrophe in it's.flac and the lone opening
    // quote before half.wav stay, and blanks alone give an empty path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/music/a.ogg", "/music/a.ogg"},
        {"  /music/a b.mp3\n", "/music/a b.mp3"},
        {"\"/music/it's.flac\"", "/music/it's.flac"},
        {"'/music/x.wav'", "/music/x.wav"},
        {"\"/music/half.wav", "\"/music/half.wav"},
        {"   ", ""},
    };
    for (const auto& [typed, clean] : cases) EXPECT_EQ(UIPopUpImportSong::CleanPath(typed), clean) << typed;
}

}  // namespace
