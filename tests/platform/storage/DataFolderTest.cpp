/*
 * Walks the sources of the data folder from strongest to weakest and checks that the chosen folder
 * is created. Each row resets the state, sets its sources and asks for the path again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/DataFolder.h"

using namespace Quillfen::Platform;

// Each case runs in its own process, so changing the environment here touches no other test.
TEST(DataFolderTest, CommandLineThenEnvironmentThenXdgThenHome) {
    // Read before anything changes, so that every row's folders lie below the original one.
    const std::filesystem::path base = DataFolder::Path();
    struct Case {
        const char* overrideDir;  // --data-dir
        const char* dataDir;      // QUILLFEN_DATA_DIR
        const char* xdg;          // XDG_DATA_HOME
        const char* home;         // HOME
        const char* expected;
    };
    const Case cases[] = {
        {"cli", "env", "xdg", "home", "cli"},
        {nullptr, "env", "xdg", "home", "env"},
        {nullptr, "", "xdg", "home", "xdg/quillfen"},
        {nullptr, nullptr, "", "home", "home/.local/share/quillfen"},
    };
    const auto set = [&base](const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            // An empty value must stay empty to test that it counts as unset; joined to base it
            // would name a real folder.
            setenv(name, *value == '\0' ? "" : (base / value).c_str(), 1);
        }
    };
    for (const auto& c : cases) {
        // Without this, the first row's override would still win in the later rows.
        DataFolder::Reset();
        if (c.overrideDir != nullptr) DataFolder::Override(base / c.overrideDir);
        set("QUILLFEN_DATA_DIR", c.dataDir);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(DataFolder::Path(), base / c.expected) << c.expected;
        EXPECT_TRUE(std::filesystem::is_directory(base / c.expected)) << c.expected;  // created on first use
    }
    DataFolder::Reset();
    setenv("QUILLFEN_DATA_DIR", base.c_str(), 1);
}
