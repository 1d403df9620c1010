/*
 * Checks sealed save files from end to end: SaveFile seals a text with a key derived from the
 * settings and writes it into the data folder, and Load reverses this or gives a reason for
 * failing. The tests also read the raw bytes, to see that the text is hidden and that a failed
 * load or write leaves the file as it was. The settings source and the default key are shared by
 * the whole process, so tests that swap the source depend on whether the key already exists. The
 * last tests cover the settings parser alone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveCipher.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"
#include "platform/storage/SaveSettings.h"

using namespace Quillfen::Platform;

namespace {

std::string ReadRaw(const std::string& name) {
    return AtomicFile::Read(DataFolder::Path() / name).value_or("<missing>");
}

// Counts direct entries only, subfolders included, so a stray temporary of any name changes the
// result.
int FilesInDataFolder() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(DataFolder::Path())) ++n;
    return n;
}

}  // namespace

TEST(SaveFileTest, RoundTripSealsTheTextWithAFreshNonce) {
    const std::string text = R"({"Coin":100,"Name":"Tr\u1ea7n"})" + std::string("\0\xff", 2);
    ASSERT_TRUE(SaveFile::Save("user_data", text));
    EXPECT_TRUE(SaveFile::Exists("user_data"));
    EXPECT_EQ(SaveFile::Load("user_data").value(), text);

    std::string first = ReadRaw("user_data");
    EXPECT_EQ(first.substr(0, 4), "QFSV");
    // The file is longer than the text by exactly the fixed overhead, which the truncation test
    // below builds on.
    EXPECT_EQ(first.size(), text.size() + SaveCipher::Overhead);
    EXPECT_EQ(first.find("Coin"), std::string::npos);
    ASSERT_TRUE(SaveFile::Save("user_data", text));
    // Text and key are the same both times, so only a new nonce can make the files differ.
    EXPECT_NE(ReadRaw("user_data"), first) << "same nonce used twice";

    ASSERT_TRUE(SaveFile::Save("empty", ""));
    // An empty text is a proper save; value() would throw if it were taken for a failed load.
    EXPECT_EQ(SaveFile::Load("empty").value(), "");
}

TEST(SaveFileTest, AnyChangedByteFailsAsDamagedAndLeavesTheFile) {
    const std::string text(200, 'p');
    ASSERT_TRUE(SaveFile::Save("user_data", text));
    const std::string good = ReadRaw("user_data");
    struct Case {
        const char* what;
        std::size_t offset;
    };
    // One offset for each part of the layout: header, nonce, ciphertext, and the tag at the very
    // end. The ciphertext starts after header and nonce, and 50 lies well within its 200 bytes.
    const Case cases[] = {{"magic", 0},
                          {"version", 4},
                          {"nonce", SaveCipher::HeaderSize + 3},
                          {"ciphertext", SaveCipher::HeaderSize + SaveCipher::NonceSize + 50},
                          {"tag", good.size() - 1}};
    for (const auto& c : cases) {
        std::string bad = good;
        // Flipping one bit always changes the byte, whatever the random nonce or ciphertext holds
        // there.
        bad[c.offset] = static_cast<char>(bad[c.offset] ^ 0x01);
        ASSERT_TRUE(AtomicFile::Write(DataFolder::Path() / "user_data", bad));
        SaveFile::Failure reason = SaveFile::Failure::None;
        EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value()) << c.what;
        EXPECT_EQ(reason, SaveFile::Failure::Damaged) << c.what;
        EXPECT_EQ(ReadRaw("user_data"), bad) << c.what << ": a failed load must not touch the file";
    }
    // An empty file, one byte less than even an empty text needs, and a file that lacks only its
    // last byte.
    for (std::size_t size : {std::size_t{0}, SaveCipher::Overhead - 1, good.size() - 1}) {
        ASSERT_TRUE(AtomicFile::Write(DataFolder::Path() / "user_data", good.substr(0, size)));
        SaveFile::Failure reason = SaveFile::Failure::None;
        EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value()) << "truncated to " << size;
        EXPECT_EQ(reason, SaveFile::Failure::Damaged);
    }
}

TEST(SaveFileTest, FileOfAnotherPasswordFailsAsDamaged) {
    auto settings = SaveSettings::LoadPackaged().value();
    // One more character in the password is enough for a different key.
    settings.Password += "x";
    auto otherKey = SaveKey::Derive(settings).value();
    const auto path = SaveFile::PathOf("user_data").value();
    ASSERT_TRUE(SaveFile::SaveAt(path, "secret", otherKey));
    const std::string raw = ReadRaw("user_data");

    SaveFile::Failure reason = SaveFile::Failure::None;
    EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value());
    EXPECT_EQ(reason, SaveFile::Failure::Damaged);
    EXPECT_EQ(ReadRaw("user_data"), raw);
    // It opens with its own key, so the file was intact and the failure above came from the key
    // alone.
    EXPECT_EQ(SaveFile::LoadAt(path, otherKey).value(), "secret");
}

TEST(SaveFileTest, MissingAndDeletedFiles) {
    SaveFile::Failure reason = SaveFile::Failure::None;
    EXPECT_FALSE(SaveFile::Exists("user_data"));
    EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value());
    EXPECT_EQ(reason, SaveFile::Failure::Missing);
    // Deleting an absent file counts as success, since the wanted state is already there. An
    // invalid name, tested below, gives false.
    EXPECT_TRUE(SaveFile::Delete("user_data"));

    ASSERT_TRUE(SaveFile::Save("user_data", "x"));
    EXPECT_TRUE(SaveFile::Delete("user_data"));
    EXPECT_FALSE(SaveFile::Exists("user_data"));
    EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value());
    EXPECT_EQ(reason, SaveFile::Failure::Missing);

    // A folder where the file should be is not a save file.
    std::filesystem::create_directories(DataFolder::Path() / "debug_data");
    EXPECT_FALSE(SaveFile::Exists("debug_data"));
    EXPECT_FALSE(SaveFile::Load("debug_data", &reason).has_value());
    // Something does exist at that path, so the reason is Unreadable and not Missing, although
    // Exists says false.
    EXPECT_EQ(reason, SaveFile::Failure::Unreadable);
}

TEST(SaveFileTest, NamesThatCouldLeaveTheDataFolderAreRefused) {
    // Besides separators and dot names, this covers a leading dot, two dots inside a name, a
    // control character and a name of 129 characters. The name with a NUL needs its explicit
    // length of 3; otherwise it would be the valid name a.
    const std::string names[] = {
        "",     ".",       "..",   "../user_data",         "a/b",       "/etc/passwd",
        "a\\b", ".hidden", "a..b", std::string("a\0b", 3), "tab\tname", std::string(129, 'n')};
    const int before = FilesInDataFolder();
    for (const auto& name : names) {
        SaveFile::Failure reason = SaveFile::Failure::None;
        EXPECT_FALSE(SaveFile::Save(name, "x", &reason)) << name;
        EXPECT_EQ(reason, SaveFile::Failure::InvalidName) << name;
        EXPECT_FALSE(SaveFile::Load(name, &reason).has_value()) << name;
        EXPECT_EQ(reason, SaveFile::Failure::InvalidName) << name;
        EXPECT_FALSE(SaveFile::Exists(name)) << name;
        EXPECT_FALSE(SaveFile::Delete(name)) << name;
    }
    EXPECT_EQ(FilesInDataFolder(), before);
    // This is where ../user_data would land, outside the folder counted above.
    EXPECT_FALSE(std::filesystem::exists(DataFolder::Path().parent_path() / "user_data"));
    for (const char* name : {"user_data", "debug_data", "ListSongServers_VN.json", "RemoteConfigData"})
        EXPECT_TRUE(SaveFile::IsValidName(name)) << name;
}

TEST(SaveFileTest, FailedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(SaveFile::Save("user_data", "previous profile"));
    SaveKey::Default();  // derive before the limit, so only the write itself fails
    // A file size limit stands in for a full disk: the write fails with EFBIG part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ at its default action, passing the limit would end the process before the write
    // could report an error.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 20000 bytes cannot fit into 1024. Only the soft limit is lowered, so the old value can be
    // restored without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveFile::Failure reason = SaveFile::Failure::None;
    const bool saved = SaveFile::Save("user_data", std::string(20000, 'n'), &reason);
    // Restored before the checks, so that nothing they write runs into the limit.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, SaveFile::Failure::WriteFailed);
    EXPECT_EQ(SaveFile::Load("user_data").value(), "previous profile");
    EXPECT_EQ(FilesInDataFolder(), 1) << "temporary file left behind";
}

TEST(SaveFileTest, SetAsideKeepsEveryDamagedCopy) {
    ASSERT_TRUE(AtomicFile::Write(DataFolder::Path() / "user_data", "garbage one"));
    auto first = SaveFile::SetAside("user_data");
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(SaveFile::Exists("user_data"));
    // Only the prefix is fixed; the rest of the name just has to differ between copies.
    EXPECT_EQ(first->rfind("user_data.damaged-", 0), 0u);
    EXPECT_EQ(ReadRaw(*first), "garbage one");

    ASSERT_TRUE(AtomicFile::Write(DataFolder::Path() / "user_data", "garbage two"));
    auto second = SaveFile::SetAside("user_data");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadRaw(*first), "garbage one");
    EXPECT_EQ(ReadRaw(*second), "garbage two");
    // The second copy was moved away as well, so there is nothing left to set aside.
    EXPECT_FALSE(SaveFile::SetAside("user_data").has_value());
}

TEST(SaveFileTest, NoSettingsMeansNoSaveAndNothingWritten) {
    // Works only while this process has no default key yet: once derived, the key stays, as the
    // next test shows.
    SaveSettings::SetTextSource([] { return std::optional<std::string>(); });
    SaveFile::Failure reason = SaveFile::Failure::None;
    EXPECT_FALSE(SaveFile::Save("user_data", "x", &reason));
    EXPECT_EQ(reason, SaveFile::Failure::NoKey);
    // Without a key nothing may reach the disk, not even the text unsealed.
    EXPECT_FALSE(SaveFile::Exists("user_data"));
    EXPECT_FALSE(SaveFile::Load("user_data", &reason).has_value());
    EXPECT_EQ(reason, SaveFile::Failure::NoKey);
}

TEST(SaveFileTest, DefaultKeyIsDerivedOncePerProcess) {
    // Has to come before the source is swapped, because this call fixes the key.
    const SaveKey* first = SaveKey::Default();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(SaveFile::Save("user_data", "kept"));
    // Settings changing later do not matter: the key of the process stays.
    SaveSettings::SetTextSource([] {
        return std::optional<std::string>(R"({"Password":"another","Salt":"othersalt","Iterations":20000})");
    });
    // The same pointer means that no second key was derived, so the file sealed before the swap
    // still opens.
    EXPECT_EQ(SaveKey::Default(), first);
    EXPECT_EQ(SaveFile::Load("user_data").value(), "kept");
}

TEST(SaveSettingsTest, PackagedSettingsAreValid) {
    std::string error;
    auto settings = SaveSettings::LoadPackaged(&error);
    ASSERT_TRUE(settings.has_value()) << error;
    EXPECT_GE(settings->Iterations, SaveSettings::MinIterations);
}

TEST(SaveSettingsTest, ParseRefusesWeakOrMalformedSettings) {
    struct Case {
        const char* json;
        bool valid;
    };
    // The first row is valid and shows that an unknown field is ignored. The following ones each
    // break one thing: a password that is missing, empty or a number, a salt of five characters,
    // or an iteration count that is too low, negative, a text or missing. The last two are not a
    // JSON object at all.
    const Case cases[] = {
        {R"({"Password":"pw-secret","Salt":"saltsalt","Iterations":20000,"Extra":1})", true},
        {R"({"Salt":"saltsalt","Iterations":20000})", false},
        {R"({"Password":"","Salt":"saltsalt","Iterations":20000})", false},
        {R"({"Password":"pw-secret","Salt":"short","Iterations":20000})", false},
        {R"({"Password":"pw-secret","Salt":"saltsalt","Iterations":10})", false},
        {R"({"Password":"pw-secret","Salt":"saltsalt","Iterations":-5})", false},
        {R"({"Password":"pw-secret","Salt":"saltsalt","Iterations":"many"})", false},
        {R"({"Password":"pw-secret","Salt":"saltsalt"})", false},
        {R"({"Password":7,"Salt":"saltsalt","Iterations":20000})", false},
        {R"(["pw-secret"])", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto settings = SaveSettings::Parse(c.json, &error);
        EXPECT_EQ(settings.has_value(), c.valid) << c.json;
        if (!c.valid) {
            EXPECT_FALSE(error.empty()) << c.json;
            // Error texts may end up in a log, so they must not quote the input they refuse.
            EXPECT_EQ(error.find("pw-secret"), std::string::npos) << "password in an error message";
        }
    }
}
