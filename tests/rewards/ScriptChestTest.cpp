// The chest through the whole game, driven by `quillfen script --headless`: a player who holds
// three keys plays the first song, and the result screen opens the chest popup on arrival.
#include <gtest/gtest.h>

#include <string>

#include "data/ProfileManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonDocument.h"
#include "support/ChartFixtures.h"

using namespace Quillfen;
using Quillfen::Platform::JsonDocument;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

namespace {

// The profile the game keeps in the test's data folder, as `profile show` prints it.
JsonDocument SavedProfile() {
    const CommandResult shown = RunQuillfen("profile show");
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return JsonDocument::Parse(shown.out);
}

std::int64_t Member(const JsonDocument& doc, const char* name) {
    std::int64_t value = -1;
    EXPECT_TRUE(doc.Root().Find(name).GetInt64(value)) << name;
    return value;
}

std::string Shots(const char* name) {
    const char* keep = std::getenv("QF_TEST_PICTURES");
    const char* dir = keep != nullptr ? keep : std::getenv("QUILLFEN_DATA_DIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

TEST(ScriptChestTest, ThreeKeysOpenTheChestOnTheResultScreenAndItsCoinsAreKept) {
    // A player with three keys already (the level drops none on top of three).
    ProfileManager::Instance().Initialize();
    ProfileManager::Instance().KeyCollected(3);
    ASSERT_EQ(ProfileManager::Instance().KeyCollected(), 3);
    Platform::SceneLoader::Shutdown();

    const std::string script = "wait scene SplashScreen 5\nwait scene MainGame 40\nautoplay on\n"
                               "wait scene GameResult 400\nwait popup UI_PopUp_Chest 5\nsleep 0.6\n"
                               "screenshot " + Shots("result-chest-closed.png") + "\n"
                               "tap OnButtonUnlockChest#1\ntap OnButtonUnlockChest#2\ntap OnButtonUnlockChest#3\n"
                               "expect text \"+\"\nsleep 0.3\n"
                               "screenshot " + Shots("result-chest-open.png") + "\n"
                               "tap OnButtonClose\ntap OnButtonHome\nwait scene MenuHome 30\n";
    const CommandResult run = RunQuillfen("script " + WriteTempFile("chest.txt", script) + " --headless");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"UI_PopUp_Chest\""), std::string::npos) << run.out;

    const JsonDocument saved = SavedProfile();
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(Member(saved, "KeyCollected"), 0);
    // The song's coins plus three chests of 30 to 90 each on top of a new player's 100.
    EXPECT_GE(Member(saved, "Coin"), 100 + 3 * 30);
}

}  // namespace
