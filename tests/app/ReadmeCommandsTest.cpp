// Every example command of the README, run as written (the built program in place of
// build/release/bin, the test's data folder), so the README stays true.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;

// The README's example command lines: indented lines of its code blocks that run the program
// (`xvfb-run ...` or `build/...`), with backslash continuations joined. The `make` lines are the
// set-up commands; `make test` is what .ci/run runs.
std::vector<std::string> ReadmeCommands() {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/README.md");
    std::vector<std::string> commands;
    std::string line, pending;
    while (std::getline(in, line)) {
        if (!pending.empty()) {
            pending += " " + line.substr(line.find_first_not_of(' '));
        } else if (line.rfind("    xvfb-run ", 0) == 0 || line.rfind("    build/", 0) == 0) {
            pending = line.substr(4);
        } else {
            continue;
        }
        if (!pending.empty() && pending.back() == '\\') {
            pending.pop_back();
            while (!pending.empty() && pending.back() == ' ') pending.pop_back();
            continue;
        }
        commands.push_back(pending);
        pending.clear();
    }
    return commands;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The word after an option, or "".
std::string OptionValue(const std::string& command, const std::string& option) {
    const std::size_t at = command.find(option + " ");
    if (at == std::string::npos) return {};
    const std::size_t from = at + option.size() + 1;
    return command.substr(from, command.find(' ', from) - from);
}

class ReadmeCommandsTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST(ReadmeCommandsListTest, TheReadmeHasItsExamples) {
    const auto commands = ReadmeCommands();
    EXPECT_GE(commands.size(), 4u);
    for (const std::string& c : commands) EXPECT_NE(c.find("build/release/bin/"), std::string::npos) << c;
}

TEST_P(ReadmeCommandsTest, RunsAsTheReadmeSays) {
    std::string command = GetParam();
    ReplaceAll(command, "build/release/bin/", std::string(QF_BIN_DIR) + "/");
    // A bound of the run, not its result: the frame figures come out the same way sooner.
    if (const std::string bound = OptionValue(command, "--max-seconds"); !bound.empty())
        ReplaceAll(command, "--max-seconds " + bound, "--max-seconds 15");
    // The relative paths of the examples, in a scratch folder of their own (pictures land there).
    const fs::path dir = Quillfen::Platform::DataFolder::Path() / "readme";
    fs::create_directories(dir);
    for (const char* shared : {"bench", "resources"}) {
        std::error_code ec;
        fs::create_directory_symlink(fs::path(QF_SOURCE_DIR) / shared, dir / shared, ec);
    }
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    // The display libraries a window loads keep a few allocations to the end of the process:
    // leaks are for the other tests to find.
    const std::string shell =
        "cd '" + dir.string() + "' && env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " + command + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(shell.c_str());
    auto slurp = [](const std::string& path) {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command << "\n" << slurp(err);
    // Only what the player needs: the chart's own warnings, nothing from the libraries.
    std::istringstream errLines(slurp(err));
    for (std::string line; std::getline(errLines, line);)
        EXPECT_EQ(line.rfind("warning: ", 0), 0u) << command << "\n" << line;
    EXPECT_NE(slurp(out).find("result: "), std::string::npos) << slurp(out);
    if (const std::string shot = OptionValue(command, "--screenshot"); !shot.empty()) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / shot, ec), 1000u) << command;
    }
    if (command.find("--frame-stats") != std::string::npos) {
        EXPECT_NE(slurp(out).find("song clock offset ms"), std::string::npos) << slurp(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeCommandsTest, ::testing::ValuesIn(ReadmeCommands()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Example" + std::to_string(info.index);
                         });
