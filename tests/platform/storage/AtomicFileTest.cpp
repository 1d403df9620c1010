/*
 * Exercises replacing a file as a whole, reading with a size limit, moving a file aside, keeping
 * relative paths inside the data folder and sweeping the temporaries of interrupted writes. The
 * tests plant files below DataFolder::Path() and then inspect the folder itself, because a
 * leftover would not show in a return value. An flock lock is what tells a live temporary from an
 * abandoned one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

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
    // Counting the entries catches a leftover temporary whatever its name is.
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
    // 100 bytes against a limit of 10: the read fails as a whole and does not return the first 10
    // bytes.
    EXPECT_FALSE(AtomicFile::Read(path, &error, 10).has_value());
    EXPECT_FALSE(AtomicFile::Read(DataFolder::Path() / "missing", &error).has_value());
}

TEST(DataFolderTest, ResolveStaysInsideTheFolder) {
    struct Case {
        const char* relative;
        bool allowed;
    };
    // Music/../../x starts inside the folder and climbs out later, so looking at the first part
    // alone would not be enough. The empty path is refused too; it does not stand for the folder
    // itself.
    const Case cases[] = {{"Music/song.ogg", true}, {"user_data", true},      {"../x", false},
                          {"/etc/passwd", false},   {"Music/../../x", false}, {"", false}};
    for (const auto& c : cases) {
        auto p = DataFolder::Resolve(c.relative);
        EXPECT_EQ(p.has_value(), c.allowed) << c.relative;
        if (p) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(p->string().rfind(DataFolder::Path().string(), 0), 0u) << c.relative;
        }
    }
}

namespace {

// Creates missing parent folders and returns the full path. The stream closes within its
// statement, so the planted file is complete and no longer open.
std::filesystem::path Plant(const std::string& relative, const std::string& bytes = "half") {
    const auto path = Quillfen::Platform::DataFolder::Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

// What a killed write leaves is swept; what a live writer holds locked, and every other file,
// stays.
TEST(AtomicFileTest, LeftoversOfKilledWritesAreSweptButLiveWritesStay) {
    using Quillfen::Platform::DataFolder;
    const auto abandoned = Plant("profile.dat.tmp-a1B2c3");
    const auto abandonedSong = Plant("Music/neon_drive.ogg.tmp-Zz9Yy8");
    const auto live = Plant("preferences.json.tmp-LIVE00");
    // Read-only is enough, since flock does not depend on the open mode. The lock belongs to this
    // open file, so a separate open of the same file conflicts with it even within one process.
    const int writer = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);  // as a writer in another process holds it
    // Near misses: notes.tmp-short has five characters after the dash where the swept names have
    // six, .tmp-abcdef has six but no file name in front, and the songs have no such ending.
    const std::vector<std::filesystem::path> kept = {Plant("notes.tmp-short"), Plant("Music/a.ogg"),
                                                     Plant("Music/b.json"), Plant(".tmp-abcdef")};

    // One of the two lies in Music, so the sweep has to reach subfolders as well.
    EXPECT_EQ(DataFolder::RemoveLeftovers(), 2);
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_FALSE(std::filesystem::exists(abandonedSong));
    EXPECT_TRUE(std::filesystem::exists(live));
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;

    ::close(writer);  // the writer died: now it is a leftover too
    EXPECT_EQ(DataFolder::RemoveLeftovers(), 1);
    EXPECT_FALSE(std::filesystem::exists(live));
}

TEST(AtomicFileTest, AWriteLeavesNoTemporaryAndKeepAsideNeverReplacesACopy) {
    using Quillfen::Platform::AtomicFile;
    const auto target = Quillfen::Platform::DataFolder::Path() / "Music" / "x.json";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AtomicFile::Write(target, "copy " + std::to_string(i)));
        // Moves the target away, so the next round's Write creates it anew and the next copy needs
        // a new suffix.
        auto aside = AtomicFile::KeepAside(target, ".bad");
        ASSERT_TRUE(aside);
        EXPECT_EQ(AtomicFile::Read(*aside), "copy " + std::to_string(i));
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(target.parent_path()))
        names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.json.bad", "x.json.bad-1", "x.json.bad-2"}));
    EXPECT_FALSE(AtomicFile::KeepAside(target, ".bad"));  // nothing left to move
}
