/*
 * Drives the calibration popup frame by frame on a test screen, as a player would use it. Taps go
 * in through the popup's button, the popup turns them into a suggested offset, and Confirm hands
 * that to HitTiming, from which the tests read it back. HitTiming's state is static and outlives a
 * popup, so a test that needs certain medians records whole levels first. The last test draws the
 * popup in an offscreen window to show that it renders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "HomePopUpFixture.h"
#include "app/GameWindow.h"
#include "level/HitTiming.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Text.h"
#include "scenes/HomeSceneBuilder.h"
#include "ui/UIPopUpCalibration.h"
#include "ui/UIPopUpNotification.h"

namespace {

using namespace Quillfen;

class CalibrationPopUpTest : public QuillfenTest::HomePopUpFixture {
protected:
    // This hides the base fixture's Open, which is why that one is called by its qualified name.
    // The result is null when the popup cannot be created or is of another type, so callers assert
    // it first.
    UIPopUpCalibration* Open(PopUpTest::Screen& screen) {
        auto* popup = HomePopUpFixture::Open<UIPopUpCalibration>(screen, UIPopUpCalibration::kResourcePath);
        // The counter takes the place of the click sound, so a test can tell on which frame a
        // click came. The lambda holds the fixture, which outlives the screen declared in the test
        // body.
        if (popup != nullptr) popup->PlayClick = [this] { ++clicks; };
        return popup;
    }
    int clicks = 0;
};

TEST_F(CalibrationPopUpTest, TapsAfterTheClicksSuggestAnOffsetThatConfirmStores) {
    PopUpTest::Screen screen;
    auto* popup = Open(screen);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_btnConfirm->interactable);
    EXPECT_EQ(popup->m_txtStatus->text, "Taps: 0 of 16");
    EXPECT_EQ(popup->m_txtCurrent->text, "Current offset: +0 ms");
    // Three frames (50 ms) after each click; the popup's clock says how late that is exactly.
    std::vector<double> lateness;
    // For tap n the loop steps until n + 1 clicks have sounded, then waits three frames. The
    // lateness is read from the popup's clock right before the tap, with no frame in between, so
    // both sides measure the same moment.
    for (int n = 0; n < 16; ++n) {
        while (clicks <= n) PopUpTest::Screen::Step();
        PopUpTest::Screen::Step(3);
        lateness.push_back(popup->Clock() - popup->Calibration().Click(static_cast<std::size_t>(n)));
        ASSERT_TRUE(popup->m_btnTap->Click());
    }
    std::sort(lateness.begin(), lateness.end());
    // With 16 taps the median is the mean of the 8th and 9th in order, here turned from seconds
    // into whole milliseconds.
    const int expected = static_cast<int>(std::lround((lateness[7] + lateness[8]) / 2 * 1000));
    // Three frames are 50 ms, and the click itself is noticed up to one frame late, which adds at
    // most 16.7 ms.
    EXPECT_GE(expected, 50);
    EXPECT_LE(expected, 67);
    EXPECT_EQ(popup->Calibration().SuggestedOffsetMs(), expected);
    EXPECT_NE(popup->m_txtStatus->text.find("Suggested: +" + std::to_string(expected) + " ms"), std::string::npos)
        << popup->m_txtStatus->text;
    ASSERT_TRUE(popup->m_btnConfirm->Click());
    EXPECT_EQ(Corvala::HitTiming::AudioOffsetMs(), expected);
    PopUpTest::Screen::Step(30);
    EXPECT_FALSE(popup->IsShowing());
}

TEST_F(CalibrationPopUpTest, ThreeLevelsOffTheMusicOfferCalibrationOnce) {
    // Each level has a single hit, which is therefore its median. The middle of 45, 38 and 50 is
    // the +45 ms that the notification must name.
    for (double off : {45.0, 38.0, 50.0}) {
        Corvala::HitTiming::Reset();
        Corvala::HitTiming::Record(off);
        Corvala::HitTiming::FinishLevel();
    }
    PopUpTest::Screen screen;
    auto* suggestion = screen.manager->GetNode().AddComponent<CalibrationSuggestion>();
    suggestion->m_popups = screen.manager;
    PopUpTest::Screen::Step(30);
    auto* notification = dynamic_cast<UIPopUpNotification*>(screen.manager->NewestShowingPopUp());
    ASSERT_NE(notification, nullptr);
    EXPECT_NE(notification->m_txtDescription->text.find("+45 ms"), std::string::npos);
    // Making the offer clears the kept medians, so it does not come again until new levels have
    // been played.
    EXPECT_TRUE(Corvala::HitTiming::KeptMedians().empty());
    notification->ClosePopUp(false, false);
    PopUpTest::Screen::Step(30);
    EXPECT_NE(dynamic_cast<UIPopUpCalibration*>(screen.manager->NewestShowingPopUp()), nullptr);
}

// The screen as the player sees it, in a 540 x 960 window; the picture is kept for a look.
TEST_F(CalibrationPopUpTest, TheScreenDraws) {
    App::GameWindow game;
    App::GameWindow::Options options;
    options.window.offscreen = true;
    options.fixedFrameTime = 1.0f / 60;
    options.maxFrames = 40;
    // The window is opened before the test screen is made, and its size is set in between, so the
    // popup is laid out for 540 x 960.
    ASSERT_EQ(game.Open(options).status, Platform::Window::OpenStatus::Opened);
    Platform::Screen::SetSize(540, 960);
    PopUpTest::Screen screen(540, 960);
    ASSERT_NE(Open(screen), nullptr);
    const std::string path = (Platform::DataFolder::Path() / "popup-calibration.png").string();
    // This only asks for the picture. Run draws the frames and reports whether it was taken.
    game.RequestScreenshot(path, 0.5);
    ASSERT_TRUE(game.Run({}).screenshotTaken);
    // The variable names a folder. An earlier picture there is overwritten, so repeated runs do
    // not fail on the copy.
    if (const char* keep = std::getenv("QF_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "popup-calibration.png",
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
