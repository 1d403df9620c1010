/*
 * Checks where the remote configuration record comes from: a saved copy first, then the packaged
 * text, with defaults for fields the text does not name. GameManager loads the record when it is
 * first asked for, so each test puts its files in place before that.
 */
#include <gtest/gtest.h>

#include "data/GameManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"

using namespace Quillfen;

namespace {

class RemoteConfigLoadTest : public ::testing::Test {
protected:
    // Drops the singletons, so the next test loads its own record.
    void TearDown() override { Platform::SceneLoader::Shutdown(); }
    // A resources folder whose RemoteConfigData holds the given text, beside the real save settings.
    void PackagedText(const std::string& text) {
        // The settings file is copied from the root in force, so this must be read before SetRoot
        // changes it.
        auto real = Platform::Resources::Root();
        auto root = Platform::DataFolder::Path() / "res";
        Platform::AtomicFile::Write(root / "RemoteConfigData.json", text);
        Platform::AtomicFile::Write(root / "SaveSettings.json",
                                    *Platform::AtomicFile::Read(real / "SaveSettings.json"));
        Platform::Resources::SetRoot(root);
    }
};

}  // namespace

TEST_F(RemoteConfigLoadTest, PackagedTextSettingOneFieldLeavesTheOthersAtTheirDefaults) {
    PackagedText(R"({"PlayerSpeed": 5.5, "Unknown": 1})");
    auto& record = GameManager::Instance().RemoteConfigData();
    EXPECT_FLOAT_EQ(record.PlayerSpeed, 5.5f);
    std::string expected = Platform::JsonRecord::ToText(RemoteConfigDataModel{});
    // Puts the one changed field back to its default. After that the whole record must give the
    // same text as a new one, which covers all other fields without naming them.
    record.PlayerSpeed = RemoteConfigDataModel{}.PlayerSpeed;
    EXPECT_EQ(Platform::JsonRecord::ToText(record), expected);
}

TEST_F(RemoteConfigLoadTest, SavedCopyWinsAndADamagedOneFallsBackToThePackagedText) {
    PackagedText(R"({"FirstTimeCoin": 70})");
    ASSERT_TRUE(Platform::SaveFile::Save("RemoteConfigData", R"({"FirstTimeCoin": 50})"));
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().FirstTimeCoin, 50);
    // The record already loaded would hide the new file, so it is dropped first.
    Platform::SceneLoader::Shutdown();

    // The save itself succeeds; its content is what cannot be read, and so the packaged 70 is
    // used.
    ASSERT_TRUE(Platform::SaveFile::Save("RemoteConfigData", "not json"));
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().FirstTimeCoin, 70);
}

// Does not replace the resources, so this reads the record that ships with the game.
TEST_F(RemoteConfigLoadTest, ShippedRecordParses) {
    auto text = Platform::Resources::LoadText("RemoteConfigData");
    ASSERT_TRUE(text.has_value());
    RemoteConfigDataModel record;
    ASSERT_TRUE(Platform::JsonRecord::FromText(*text, record));
    EXPECT_FALSE(record.URLStorages.empty());
    EXPECT_FALSE(record.LocalizeSupport.empty());
}
