/*
 * Specifies the typed key-value store behind preferences.json: values keep their type, changes
 * reach the file without a separate save call, and unusable content leads to defaults. Reload
 * plays a restart, so the reads after it have to come from the file. Tests of damaged content
 * write the file directly and then call Reload, in that order, so that the store meets the damage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

using namespace Quillfen::Platform;

namespace {

std::filesystem::path PreferencesFile() {
    return DataFolder::Path() / "preferences.json";
}

TEST(PreferenceStoreTest, ValuesSurviveARestart) {
    EXPECT_FALSE(std::filesystem::exists(PreferencesFile()));  // loaded lazily, nothing written by reading
    EXPECT_EQ(PreferenceStore::GetInt("FIRST_TIME_PLAY_GAME", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(PreferencesFile()));

    PreferenceStore::SetInt("FIRST_TIME_PLAY_GAME", 1);
    PreferenceStore::SetInt("negative", -42);
    PreferenceStore::SetFloat("volume", 0.1f);
    // A whole number is the delicate case: written as a bare 2 it could not be told from an
    // integer when loaded.
    PreferenceStore::SetFloat("whole", 2.0f);
    PreferenceStore::SetString("name", "Zoë \"quoted\"\n");
    PreferenceStore::SetString("empty", "");
    ASSERT_TRUE(std::filesystem::exists(PreferencesFile()));

    PreferenceStore::Reload();
    EXPECT_EQ(PreferenceStore::GetInt("FIRST_TIME_PLAY_GAME"), 1);
    EXPECT_EQ(PreferenceStore::GetInt("negative"), -42);
    // 0.1 has no exact binary form, so this exact comparison requires the file to hold enough
    // digits to restore the very same float.
    EXPECT_EQ(PreferenceStore::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PreferenceStore::GetFloat("whole"), 2.0f);
    EXPECT_EQ(PreferenceStore::GetInt("whole", -1), -1);  // stays a float after the round trip
    EXPECT_EQ(PreferenceStore::GetString("name"), "Zoë \"quoted\"\n");
    EXPECT_TRUE(PreferenceStore::HasKey("empty"));
    // An empty text is a stored value, so the default must not take its place.
    EXPECT_EQ(PreferenceStore::GetString("empty", "default"), "");
}

TEST(PreferenceStoreTest, TypeMismatchReturnsTheDefault) {
    PreferenceStore::SetInt("int", 3);
    PreferenceStore::SetFloat("float", 1.5f);
    PreferenceStore::SetString("text", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // The one conversion is from int to float: 3 reads as 3.0. The float 1.5 is not cut to an int,
    // and the text 12 is not parsed as a number.
    const Case cases[] = {
        {"int", 3, 3.0f, "d"},
        {"float", -1, 1.5f, "d"},
        {"text", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferenceStore::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(PreferenceStore::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(PreferenceStore::GetString(c.key, "d"), c.asString) << c.key;
    }
    PreferenceStore::SetString("int", "now text");  // a Set replaces the type too
    EXPECT_EQ(PreferenceStore::GetInt("int", -1), -1);
}

TEST(PreferenceStoreTest, DeletionsAreSavedToo) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", 2);
    PreferenceStore::DeleteKey("a");
    // Deleting an absent key must neither fail nor disturb b.
    PreferenceStore::DeleteKey("never there");
    PreferenceStore::Reload();
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    EXPECT_EQ(PreferenceStore::GetInt("b"), 2);
    PreferenceStore::DeleteAll();
    // The emptied store has to reach the file too; otherwise b would come back here.
    PreferenceStore::Reload();
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
}

TEST(PreferenceStoreTest, NonFiniteFloatsAreRefused) {
    PreferenceStore::SetFloat("speed", 1.25f);
    // JSON has no number for NaN or infinity. Both calls must leave the earlier 1.25 in place, in
    // memory and in the file.
    PreferenceStore::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    PreferenceStore::SetFloat("speed", std::numeric_limits<float>::infinity());
    PreferenceStore::Reload();
    EXPECT_EQ(PreferenceStore::GetFloat("speed"), 1.25f);
}

TEST(PreferenceStoreTest, InvalidUtf8TextDoesNotStopLaterSaves) {
    // Neither byte is valid UTF-8 here, while JSON text has to be. One such value must not block
    // the saving of coins after it.
    PreferenceStore::SetString("name", "caf\xe9 \xff");
    PreferenceStore::SetInt("coins", 5);
    // Taken before the reload: what the bad bytes turn into is left open, but memory and file must
    // agree and the valid start must survive.
    const std::string stored = PreferenceStore::GetString("name");
    PreferenceStore::Reload();
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
    EXPECT_EQ(PreferenceStore::GetString("name"), stored);
    EXPECT_EQ(stored.rfind("caf", 0), 0u);
}

TEST(PreferenceStoreTest, DamagedFileIsKeptAsideAndDefaultsApply) {
    ASSERT_TRUE(AtomicFile::Write(PreferencesFile(), "{\"coins\": 5, broken"));
    PreferenceStore::Reload();
    // The readable entry in front of the damage is not salvaged: coins gives the default, not 5.
    EXPECT_EQ(PreferenceStore::GetInt("coins", -1), -1);
    auto aside = PreferencesFile();
    // Appends to the file name itself, giving preferences.json.bad; the / operator would name a
    // child of it.
    aside += ".bad";
    EXPECT_EQ(AtomicFile::Read(aside).value(), "{\"coins\": 5, broken");
    PreferenceStore::SetInt("coins", 6);
    PreferenceStore::Reload();
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 6);
}

// Each damage is its own evidence: a second damaged file never replaces the first copy.
TEST(PreferenceStoreTest, EveryDamagedFileIsKeptAside) {
    // Three kinds of damage: broken JSON, valid JSON whose root is not an object, and bytes that
    // are not UTF-8.
    const std::vector<std::string> damaged = {"{\"coins\": 5, broken", "[1, 2]", "\xff\xfe"};
    for (const auto& text : damaged) {
        ASSERT_TRUE(AtomicFile::Write(PreferencesFile(), text));
        PreferenceStore::Reload();
        EXPECT_FALSE(PreferenceStore::HasKey("coins"));
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        auto aside = PreferencesFile();
        // The first copy carries no number: index 0 is .bad, 1 is .bad-1 and 2 is .bad-2.
        aside += i == 0 ? std::string(".bad") : ".bad-" + std::to_string(i);
        // Compares the optional itself, so a missing copy shows up as a mismatch and does not
        // throw.
        EXPECT_EQ(AtomicFile::Read(aside), damaged[i]) << aside;
    }
}

TEST(PreferenceStoreTest, UnusableEntriesInTheFileAreSkipped) {
    // 99999999999 does not fit a 32-bit int, and booleans and lists have no type in the store.
    // Each is dropped by itself, so the entries around it still load.
    ASSERT_TRUE(
        AtomicFile::Write(PreferencesFile(),
                          R"({"ok": 4, "big": 99999999999, "flag": true, "list": [1], "f": 0.5, "s": "x"})"));
    PreferenceStore::Reload();
    EXPECT_EQ(PreferenceStore::GetInt("ok"), 4);
    EXPECT_FALSE(PreferenceStore::HasKey("big"));
    EXPECT_FALSE(PreferenceStore::HasKey("flag"));
    EXPECT_FALSE(PreferenceStore::HasKey("list"));
    EXPECT_EQ(PreferenceStore::GetFloat("f"), 0.5f);
    EXPECT_EQ(PreferenceStore::GetString("s"), "x");
}

}  // namespace
