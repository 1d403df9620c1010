// Every popup of the menus drawn in portrait and landscape windows. The pictures are kept in
// QUILLFEN_SHOTS when it names a folder, to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MenuPopUps.h"
#include "app/GameWindow.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/ui/RectTransform.h"
#include "scenes/PopUpLook.h"
#include "ui/GMManager.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpShop.h"
#include "ui/UIPopUpSignIn.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;

namespace {

// One picture to take: the popup's resource path and the window size in pixels.
struct PictureCase {
    const char* path;
    int width, height;
};

// Used both as the picture's file name and as the test's name, so it must differ for each case and
// hold only letters, digits and underscores, as GoogleTest demands. A 540 by 960 window adds
// "_540x960".
std::string Name(const PictureCase& c) {
    return UIPopUpResources::NameOfPath(c.path) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

class PopUpPictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    // Runs even when an ASSERT has left the test early, so the debug switch cannot stay on for the
    // tests that follow.
    void TearDown() override {
        SceneLoader::Shutdown();
        QFGameConfig::DebugSwitch = false;
    }
};

TEST_P(PopUpPictureTest, ThePopUpIsDrawnWholeOnTheWindow) {
    const PictureCase& c = GetParam();
    QFGameConfig::DebugSwitch = true;  // the settings show the GM tool's button too
    GameWindow game;
    GameWindow::Options options;
    // Without a DISPLAY variable there is no screen to open a window on, so the picture is drawn
    // offscreen.
    options.window.offscreen = std::getenv("DISPLAY") == nullptr;
    options.window.width = c.width;
    options.window.height = c.height;
    // Fixed steps make the run repeatable: 40 frames of 1/60 s last about 0.67 s. The opening
    // animation takes 0.4 s, or 24 frames, and the screenshot is asked for at 0.6 s, between the
    // two.
    options.fixedFrameTime = 1.0f / 60;
    options.maxFrames = 40;  // past the opening animation
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    game.clearColor = {0.16f, 0.08f, 0.34f, 1};
    // Created after the window is open and with the same size, so the layout and the picture share
    // one coordinate range.
    MenusTest::Screen screen(c.width, c.height);
    GameManager::Instance().Initialize();
    UIPopUp* popup = screen.manager->CreatePopUp(c.path, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true);
    ASSERT_NE(popup, nullptr);
    if (auto* board = dynamic_cast<UIPopUpLeaderboardSong*>(popup)) {
        SongDataModel song;
        song.ID = 1;
        song.Name = "Neon Drive";
        board->SetUp(song);
        // The entries are handed in directly, so no service is needed, and in rising score order,
        // so the board has to sort them itself.
        board->ShowEntries({{"u3", "kestrel", 1, 880}, {"u2", "bitlark", 1, 1420}, {"u1", "Nova", 1, 2310}});
    }

    // The variable is tested for null before it is used as a path, and a value that is not a
    // folder falls back to a temporary file.
    const char* kept = std::getenv("QUILLFEN_SHOTS");
    const std::string file = kept != nullptr && std::filesystem::is_directory(kept)
                                 ? (std::filesystem::path(kept) / (Name(c) + ".png")).string()
                                 : RenderTest::TempFile(Name(c) + ".png");
    // The request has to be made before Run, which plays all the frames and returns only
    // afterwards.
    game.RequestScreenshot(file, 0.6);
    const GameWindow::RunResult result = game.Run({});
    ASSERT_TRUE(result.screenshotTaken) << result.error;
    const RenderTest::Picture picture(file);
    ASSERT_TRUE(picture.Loaded());

    // The close button is drawn where the layout puts it, wholly inside the window.
    const auto* rect = popup->m_btnClosePopUp->GetNode().GetComponent<RectTransform>();
    const Vector2 lo = rect->GetWorldMin(), hi = rect->GetWorldMax();
    // These bounds are fatal on purpose: the pixel read below is taken from inside this rectangle
    // and would otherwise fall outside the picture.
    ASSERT_GE(lo.x, 0);
    ASSERT_GE(lo.y, 0);
    ASSERT_LE(hi.x, c.width);
    ASSERT_LE(hi.y, c.height);
    const Vector2 mid = (lo + hi) / 2;
    // Picture rows count from the top; the close button's face is one of the two button colours.
    const RenderTest::Rgba at = picture.At(static_cast<int>(mid.x - (hi.x - lo.x) * 0.3f),
                                           c.height - 1 - static_cast<int>(mid.y));
    // Layout colours run from 0 to 1 and pixels from 0 to 255; each channel may be off by less
    // than 40.
    auto near = [&](Color colour) {
        return std::abs(at.r - colour.r * 255) < 40 && std::abs(at.g - colour.g * 255) < 40 &&
               std::abs(at.b - colour.b * 255) < 40;
    };
    EXPECT_TRUE(near(PopUpLook::kPrimary) || near(PopUpLook::kSecondary))
        << "at " << mid.x << "," << mid.y << ": " << int(at.r) << " " << int(at.g) << " " << int(at.b);
}

// Five popups in four window sizes, two portrait and two landscape, give 20 pictures.
std::vector<PictureCase> Cases() {
    std::vector<PictureCase> cases;
    for (const char* path : {UIPopUpSetting::kResourcePath, UIPopUpShop::kResourcePath,
                             UIPopUpLeaderboardSong::kResourcePath, GMManager::kResourcePath,
                             UIPopUpSignIn::kResourcePath}) {
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}, std::pair{1920, 1080}})
            cases.push_back({path, w, h});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, PopUpPictureTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return Name(info.param); });

}  // namespace
