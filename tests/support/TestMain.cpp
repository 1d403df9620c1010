// Test entry point: every test process gets packaged resources from the source tree,
// a fresh private data folder, no network and SDL's headless drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path g_dataDir;

void SetDefault(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SetDefault("QUILLFEN_RESOURCES", std::string(QF_SOURCE_DIR) + "/resources");
    SetDefault("QUILLFEN_OFFLINE", "1");
    SetDefault("SDL_AUDIODRIVER", "dummy");
    SetDefault("SDL_VIDEODRIVER", "offscreen");

    std::string pattern = (std::filesystem::temp_directory_path() / "quillfen-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        g_dataDir = pattern;
        setenv("QUILLFEN_DATA_DIR", pattern.c_str(), 1);
    }
    int rc = RUN_ALL_TESTS();
    if (!g_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_dataDir, ec);
    }
    return rc;
}
