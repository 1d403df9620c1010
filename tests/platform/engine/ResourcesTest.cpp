/*
 * Checks how resource names turn into files under a root folder, which file wins and which names
 * are refused. The fixture writes a small tree to disk and then points Resources at it, so the
 * loads read real files. The last test does without the fixture and follows the choice of the root
 * itself, from override to environment variable to a folder beside the executable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

using namespace Quillfen::Platform;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = DataFolder::Path() / "packaged";
        Put("Music/abc.json", "{\"json\":1}");
        Put("Music/abc.txt", "text loses to json");
        Put("Music/notes.txt", "plain text");
        // The length is needed: built from a plain C string, the contents would stop at the
        // leading zero byte and the file would be empty.
        Put("Music/abc.ogg.bytes", std::string("\x00\x01\xff", 3));
        Put("secret.json", "outside the music folder but inside the root");
        // Lands beside the root, so a path that climbed out would find a real file. Without it a
        // refusal would look the same as a missing file.
        Put("../outside.json", "outside the root");
        Resources::SetRoot(root);
    }
    // A failed ASSERT returns from this helper only, so SetUp carries on with the next file.
    void Put(const std::string& relative, const std::string& contents) {
        ASSERT_TRUE(AtomicFile::Write(root / relative, contents));
    }

    std::filesystem::path root;
};

TEST_F(ResourcesTest, TextPrefersJsonThenTxt) {
    EXPECT_EQ(Resources::LoadText("Music/abc").value(), "{\"json\":1}");
    EXPECT_EQ(Resources::LoadText("Music/notes").value(), "plain text");
    EXPECT_EQ(Resources::TextFile("Music/notes").value(), root / "Music/notes.txt");
    EXPECT_FALSE(Resources::LoadText("Music/missing").has_value());
    EXPECT_FALSE(Resources::LoadText("Music/abc.json").has_value());  // extensions are implied
    EXPECT_FALSE(Resources::LoadText("Music").has_value());           // a folder is not a resource
    EXPECT_TRUE(Resources::TextExists("Music/abc"));
    EXPECT_FALSE(Resources::TextExists("Music/abc.ogg"));
}

TEST_F(ResourcesTest, BytesAreTheDotBytesFile) {
    EXPECT_EQ(Resources::LoadBytes("Music/abc.ogg").value(), (std::vector<std::uint8_t>{0x00, 0x01, 0xff}));
    EXPECT_TRUE(Resources::BytesExists("Music/abc.ogg"));
    EXPECT_FALSE(Resources::BytesExists("Music/abc"));
    EXPECT_FALSE(Resources::LoadBytes("Music/abc.ogg.bytes").has_value());
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefused) {
    // "Music/.." leads back to the root itself and is still refused. The backslash form is refused
    // too, although a backslash is an ordinary file name character on Linux.
    for (const char* path : {"../outside", "Music/../../outside", "..", "/etc/passwd", "",
                             "Music\\..\\..\\outside", "Music/.."}) {
        EXPECT_FALSE(Resources::IsSafePath(path)) << path;
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
        EXPECT_FALSE(Resources::BytesExists(path)) << path;
    }
    // The length 9 keeps the zero byte and the b after it in the view. A plain C string would end
    // at "Music/a".
    EXPECT_FALSE(Resources::IsSafePath(std::string_view("Music/a\0b", 9)));
    // Dots inside names are fine, and staying inside the root is fine.
    EXPECT_TRUE(Resources::IsSafePath("Music/abc..ogg"));
    EXPECT_TRUE(Resources::IsSafePath("Music/./abc"));
    EXPECT_EQ(Resources::LoadText("Music/./abc").value(), "{\"json\":1}");
}

TEST(ResourcesRootTest, OverrideThenEnvironmentThenBesideTheExecutable) {
    Resources::SetRoot("/somewhere/else");
    EXPECT_EQ(Resources::Root(), std::filesystem::path("/somewhere/else"));
    // An empty path clears the override, so the environment variable decides next.
    Resources::SetRoot({});
    ASSERT_NE(std::getenv("QUILLFEN_RESOURCES"), nullptr);  // the test main points it at the source tree
    EXPECT_EQ(Resources::Root(), std::filesystem::path(std::getenv("QUILLFEN_RESOURCES")));
    // This changes the environment of the whole process and leaves the folder beside the
    // executable as the remaining choice.
    unsetenv("QUILLFEN_RESOURCES");
    // The build links bin/resources next to the test executables.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(Resources::Root(), exe.parent_path() / "resources");
}

}  // namespace
