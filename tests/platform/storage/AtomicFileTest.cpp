#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

using namespace Quillfen::Platform;

TEST(AtomicFileTest, WriteReplacesWholeFileAndLeavesNoTemporaries) {
    auto dir = DataFolder::Path() / "atomic";
    auto path = dir / "file.txt";
    ASSERT_TRUE(AtomicFile::Write(path, "first version"));
    ASSERT_TRUE(AtomicFile::Write(path, "second"));
    EXPECT_EQ(AtomicFile::Read(path).value(), "second");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, FailedWriteKeepsOldFile) {
    auto path = DataFolder::Path() / "keep.txt";
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    std::string error;
    // A folder in the way of the target makes the rename fail.
    std::filesystem::create_directories(DataFolder::Path() / "blocked");
    EXPECT_FALSE(AtomicFile::Write(DataFolder::Path() / "blocked", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(AtomicFile::Read(path).value(), "old");
}

TEST(AtomicFileTest, ReadRefusesOversizedAndMissingFiles) {
    auto path = DataFolder::Path() / "big.txt";
    ASSERT_TRUE(AtomicFile::Write(path, std::string(100, 'x')));
    std::string error;
    EXPECT_FALSE(AtomicFile::Read(path, &error, 10).has_value());
    EXPECT_FALSE(AtomicFile::Read(DataFolder::Path() / "missing", &error).has_value());
}

TEST(DataFolderTest, ResolveStaysInsideTheFolder) {
    struct Case {
        const char* relative;
        bool allowed;
    };
    const Case cases[] = {{"Music/song.ogg", true}, {"user_data", true}, {"../x", false}, {"/etc/passwd", false},
                          {"Music/../../x", false}, {"", false}};
    for (const auto& c : cases) {
        auto p = DataFolder::Resolve(c.relative);
        EXPECT_EQ(p.has_value(), c.allowed) << c.relative;
        if (p) {
            EXPECT_EQ(p->string().rfind(DataFolder::Path().string(), 0), 0u) << c.relative;
        }
    }
}
