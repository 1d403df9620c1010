/*
 * Loads the sound manager's chart text into a level when the data-loading event is posted, and
 * checks what that does to the reader's data, the note count, the play state and the last error.
 * Each test puts its text in the SoundManager, opens a scene with a reader and then posts the
 * event; the results can be read as soon as the post returns. Count, state and error are static
 * and shared with the rest of the level, so a test that needs a certain value sets it before
 * posting.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "chart/JsonReader.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Node.h"
#include "platform/engine/Resources.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using namespace Quillfen::Corvala;
using QuillfenTest::ChartText;
using QuillfenTest::Note;
using State = MainGameState::GameState;

namespace {

class JsonReaderTest : public QuillfenTest::SceneFixture {
protected:
    // The text is stored before the scene is built, but it is parsed only when the event arrives,
    // so a test may still replace it after this call. The scene's node owns the returned reader.
    JsonReader* OpenLevelWithChart(const std::string& text) {
        SoundManager::Instance().SongDataString = text;
        JsonReader* reader = nullptr;
        LoadTestScene(2, [&](Platform::Scene& scene) { reader = scene.CreateNode("reader")->AddComponent<JsonReader>(); });
        MainGameState::FirstInitGame();
        return reader;
    }
    void PostDataLoading() { EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::GameDataLoading)); }
};

}  // namespace

TEST_F(JsonReaderTest, ParsesTheSoundManagersChartOnDataLoading) {
    auto notes = std::vector{Note(1, 0.5f), Note(2, 1.0f), Note(4, 1.5f, 2.5f)};
    notes[1].IsHandEdited = true;
    auto* reader = OpenLevelWithChart(ChartText(notes));
    PostDataLoading();
    ASSERT_TRUE(reader->Data);
    EXPECT_EQ(reader->Data->eventList.size(), 3u);
    // One hand-edited note is enough to make the whole chart count as not original.
    EXPECT_FALSE(reader->IsfileOriginal);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::ReadyStart);
    EXPECT_EQ(MainGameController::SongNoteCount, 3);
    EXPECT_TRUE(JsonReader::LastLoadError.empty());
}

TEST_F(JsonReaderTest, SecondDataLoadingReparsesButKeepsTheState) {
    auto* reader = OpenLevelWithChart(ChartText({Note(1, 0.5f)}));
    PostDataLoading();
    // Marks the parsed data, so that a second load which kept the old notes would show up as
    // NoteType 4.
    reader->Data->eventList[0].NoteType = 4;  // a pass rewrote it
    EXPECT_TRUE(reader->IsfileOriginal);
    // Stands for a level under way: the second load must renew the notes and the count without
    // sending the state back to ReadyStart.
    MainGameState::MainGamePlayState = State::Playing;
    SoundManager::Instance().SongDataString = ChartText({Note(1, 0.5f), Note(1, 0.9f)});
    PostDataLoading();
    EXPECT_EQ(reader->Data->eventList[0].NoteType, 0);
    EXPECT_EQ(MainGameController::SongNoteCount, 2);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::Playing);
}

TEST_F(JsonReaderTest, RefusedChartLeavesTheLevelInNoneWithTheReason) {
    // The start times go from 2 down to 1, and the parser refuses notes that are not in ascending
    // order.
    auto* reader = OpenLevelWithChart("{\"eventList\": [{\"StartTime\": 2}, {\"StartTime\": 1}]}");
    // A marker value: it must still be 5 afterwards, since a refused chart may not touch the
    // count.
    MainGameController::SongNoteCount = 5;
    PostDataLoading();
    EXPECT_FALSE(reader->Data);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::None);
    EXPECT_EQ(MainGameController::SongNoteCount, 5);
    EXPECT_NE(JsonReader::LastLoadError.find("ascending"), std::string::npos);
}

TEST_F(JsonReaderTest, DebugChartIsReadOnlyInDebugMode) {
    auto root = Platform::DataFolder::Path() / "res";
    // Three notes here against one in the sound manager's text, so the size of the list tells
    // which source was read.
    Platform::AtomicFile::Write(root / "Music" / "Test" / "tide.json", ChartText({Note(1, 1), Note(1, 2), Note(1, 3)}));
    Platform::Resources::SetRoot(root);
    GameManager::Instance().CurrentSong.SongNameDownload = "tide";
    QFGameConfig::Instance().DebugConfig.IsUserDebugSong = true;

    auto* reader = OpenLevelWithChart(ChartText({Note(1, 1)}));
    PostDataLoading();
    EXPECT_EQ(reader->Data->eventList.size(), 1u);  // debug mode off

    // The debug song needs both switches: IsUserDebugSong was already on during the first load and
    // had no effect alone.
    QFGameConfig::Instance().IsDebugMode = true;
    PostDataLoading();
    EXPECT_EQ(reader->Data->eventList.size(), 3u);

    GameManager::Instance().CurrentSong.SongNameDownload = "missing";
    PostDataLoading();
    EXPECT_EQ(reader->Data->eventList.size(), 1u);  // falls back to the sound manager's text
}

TEST_F(JsonReaderTest, ListensOnlyWhileActive) {
    auto* reader = OpenLevelWithChart(ChartText({Note(1, 1)}));
    // An inactive node must miss the event; once active again, the reader loads at the next post.
    reader->GetNode().SetActive(false);
    PostDataLoading();
    EXPECT_FALSE(reader->Data);
    reader->GetNode().SetActive(true);
    PostDataLoading();
    EXPECT_TRUE(reader->Data);
}
