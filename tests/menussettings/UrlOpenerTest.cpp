/*
 * Checks which addresses the game agrees to open and how it hands them to the system's opener. A
 * table covers the decision itself, without starting anything. The other tests replace the opener
 * command with a small shell script that records its arguments in a file, then read that file
 * back. The settings links use the same script, so a tap is followed from the button through the
 * remote configuration to the started program.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MenuPopUps.h"
#include "data/GameManager.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/DataFolder.h"
#include "ui/UIPopUpSetting.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

struct AddressCase {
    const char* url;
    bool allowed;
};

class UrlOpenerAllowTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(UrlOpenerAllowTest, OnlyWebAddressesWithAHostAreOpened) {
    EXPECT_EQ(UrlOpener::IsAllowed(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlOpenerAllowTest,
                         ::testing::Values(AddressCase{"https://quillfen.example/privacy", true},
                                           AddressCase{"http://quillfen.example", true},
                                           AddressCase{"HTTPS://Quillfen.Example/Terms?x=1#top", true},
                                           AddressCase{"", false},
                                           AddressCase{"quillfen.example", false},
                                           AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"ftp://quillfen.example", false},
                                           AddressCase{"market://details?id=quillfen", false},
                                           AddressCase{"https://", false},
                                           AddressCase{"https:///etc/passwd", false},
                                           AddressCase{"-https://quillfen.example", false},
                                           AddressCase{"https://quillfen.example/a b", false},
                                           AddressCase{"https://quillfen.example/\n--help", false},
                                           AddressCase{"https://quillfen.example/\x7f", false}));

// The opener replaced by a recorder that writes how many arguments it got and each on its line.
class UrlOpenerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = DataFolder::Path();
        out = folder / "opened.txt";
        const std::filesystem::path recorder = folder / "recorder.sh";
        // The script writes to a second file and then renames it, so opened.txt appears only when
        // it is complete and a reader cannot catch half of it. The stream is a temporary, so the
        // script is closed on disk before it is made executable and run.
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (folder / "partial").string()
                                << "\"\nmv \"" << (folder / "partial").string() << "\" \"" << out.string() << "\"\n";
        std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
        // The command is static and shared by all tests, so TearDown sets it back.
        UrlOpener::Command = recorder.string();
    }
    void TearDown() override {
        UrlOpener::Command = "xdg-open";
        SceneLoader::Shutdown();
    }
    // What the recorder wrote, once it has run (the opener is not waited for by the game).
    std::string Recorded() const {
        // The wait ends after ten seconds. If the script never ran, the file cannot be opened, the
        // result is empty and the caller's comparison fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder, out;
};

TEST_F(UrlOpenerRunTest, TheAddressIsOneArgumentThatNoShellReads) {
    // If a shell read this address, it would run the touch command and create the marker file. The
    // ${IFS} takes the place of a space, which the address check would refuse.
    const std::string url = "https://quillfen.example/$(touch${IFS}" + (folder / "marker").string() + ")&x=`id`";
    ASSERT_TRUE(UrlOpener::Open(url));
    // The leading 1 is the argument count, so the address arrived whole and unchanged.
    EXPECT_EQ(Recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "marker"));
}

TEST_F(UrlOpenerRunTest, ARefusedAddressStartsNothing) {
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    EXPECT_FALSE(UrlOpener::Open(""));
    // A later good one shows the recorder did not run for those.
    ASSERT_TRUE(UrlOpener::Open("https://quillfen.example/ok"));
    EXPECT_EQ(Recorded(), "1\nhttps://quillfen.example/ok\n");
}

TEST_F(UrlOpenerRunTest, AMissingOpenerIsReportedNotThrown) {
    UrlOpener::Command = (folder / "no-such-opener").string();
    EXPECT_FALSE(UrlOpener::Open("https://quillfen.example"));
}

// Pairs a button's action with a pointer to the configuration member it should open, so one test
// body can set the right address for each link.
struct LinkCase {
    const char* action;
    std::string RemoteConfigDataModel::*field;
};

// The recorder fixture is already a gtest Test, so only the parameter interface is added.
class SettingLinkTest : public UrlOpenerRunTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SettingLinkTest, EachLinkOpensItsRemoteAddressAndRefusesAnyOther) {
    MenusTest::Screen screen;
    RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    auto* popup = screen.OpenAt<UIPopUpSetting>(UIPopUpSetting::kResourcePath);
    ASSERT_NE(popup, nullptr);
    // Changed while the popup is already open, so the address has to be read at the tap and not
    // when the popup was built.
    remote.*GetParam().field = "file:///etc/shadow";
    screen.Tap(*MenusTest::FindButton(popup->GetNode(), GetParam().action));
    // The opener is not waited for, so a missing file alone could mean it is merely late. The
    // refusal in the log confirms the result.
    EXPECT_FALSE(std::filesystem::exists(out));
    bool logged = false;
    for (const std::string& line : screen.log) logged = logged || line.find("refused") != std::string::npos;
    EXPECT_TRUE(logged);
    remote.*GetParam().field = std::string("https://quillfen.example/") + GetParam().action;
    screen.Tap(*MenusTest::FindButton(popup->GetNode(), GetParam().action));
    EXPECT_EQ(Recorded(), "1\nhttps://quillfen.example/" + std::string(GetParam().action) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Links, SettingLinkTest,
                         ::testing::Values(LinkCase{"OnButtonRateUs", &RemoteConfigDataModel::URLGame},
                                           LinkCase{"OnButtonMoregame", &RemoteConfigDataModel::URLMoreGame},
                                           LinkCase{"OnButtonTerm", &RemoteConfigDataModel::URLTermOfService},
                                           LinkCase{"OnButtonPolicy", &RemoteConfigDataModel::URLPolicy}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             // Drops the eight letters of OnButton, so OnButtonRateUs gives a test
                             // named RateUs.
                             return std::string(info.param.action).substr(8);
                         });

}  // namespace
