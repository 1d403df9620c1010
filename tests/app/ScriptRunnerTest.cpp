/*
 * Plays short scripts against small scenes built in memory and checks what the runner prints, its
 * exit code and the effect on the scenes. The fixture's Run parses a text, gives the runner a set
 * of host callbacks and then alternates runner frames with engine steps until the script ends.
 * Printed lines collect in the fixture, button presses and touches in static lists that SetUp
 * clears. Scenes are registered by index, and a test moves between them by tapping their buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/PopUpLook.h"
#include "ui/UIPopUpManager.h"

using namespace Quillfen;
using namespace Quillfen::App;
using namespace Quillfen::Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Which Play buttons were pressed, in order.
std::vector<std::string>& Plays() {
    // Shared by the button callbacks, which outlive the builder that creates them, and the tests;
    // a function's static list gives both the same object.
    static std::vector<std::string> plays;
    return plays;
}

// Records the touches of the drag finger.
class TouchLog : public Component {
public:
    // Static because the scene builder creates the component: a test can read the list without
    // looking for the node.
    static inline std::vector<std::pair<TouchPhase, Vector2>> seen;

protected:
    void Update() override {
        for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.fingerId == ScriptRunner::kDragFinger) seen.emplace_back(t.phase, t.position);
        }
    }
};

// Scene 0 "First": a title, two Play buttons one above the other, a button that opens a
// notification, one that goes to scene 1 and a hidden one. Scene 1 "Second": a label. Scene 2
// "MainGame": empty, left for scene 1 by a button. A 1080 x 1920 screen.
void BuildFirst(Scene& scene) {
    // The notification opened by OnButtonNotify is shown in this layer, so it has to be built into
    // the scene.
    PopUpLayerBuilder::Build(scene);
    Node* canvas = scene.CreateNode("ScreenCanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<TouchLog>();
    Node* panel = PopUpLook::Child(*canvas, "Panel");
    PopUpLook::Rect(*panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    PopUpLook::Body(*panel, 100, 200, "Ready to play", 40);
    // Both Play buttons carry the same name, so only their number tells them apart: #1 is "top"
    // and #2 is "bottom".
    PopUpLook::MakeButton(*panel, "OnButtonPlay", "Play", true, 1500)->AddListener([] {
        Plays().push_back("top");
    });
    PopUpLook::MakeButton(*panel, "OnButtonPlay", "Play", true, 1300)->AddListener([] {
        Plays().push_back("bottom");
    });
    PopUpLook::MakeButton(*panel, "OnButtonNotify", "Notify", false, 1100)->AddListener([] {
        UIPopUpManager::Instance()->CreateNotificationPopUp("Hello", "A message", nullptr);
    });
    PopUpLook::MakeButton(*panel, "OnButtonNext", "Next", false, 900)->AddListener([] {
        SceneLoader::LoadScene(1);
    });
    PopUpLook::MakeButton(*panel, "OnButtonLevel", "Level", false, 700)->AddListener([] {
        SceneLoader::LoadScene(2);
    });
    // The button exists but its node is inactive, so a tap must treat it as not on screen.
    PopUpLook::MakeButton(*panel, "OnButtonHidden", "Hidden", false, 500)->GetNode().SetActive(false);
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The height matters to the drag test, which converts coordinates measured from the top
        // into ones measured from the bottom.
        Screen::SetSize(1080, 1920);
        Plays().clear();
        TouchLog::seen.clear();
        SceneLoader::RegisterBuilder(0, "First", BuildFirst);
        SceneLoader::RegisterBuilder(1, "Second", [](Scene& scene) {
            Node* canvas = scene.CreateNode("Canvas");
            canvas->AddComponent<RectTransform>();
            canvas->AddComponent<Canvas>();
            PopUpLook::Body(*canvas, 0, 100, "Second screen");
        });
        // The runner's level report is tied to leaving this scene; its Home button leads to scene
        // 1 and so triggers it.
        SceneLoader::RegisterBuilder(2, "MainGame", [](Scene& scene) {
            PopUpLayerBuilder::Build(scene);
            Node* canvas = scene.CreateNode("Canvas");
            PopUpLook::Rect(*canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
            canvas->AddComponent<Canvas>();
            PopUpLook::MakeButton(*canvas, "OnButtonHome", "Home", true, 400)->AddListener([] {
                SceneLoader::LoadScene(1);
            });
        });
        SceneLoader::LoadScene(0);
    }
    void TearDown() override { SceneLoader::Shutdown(); }

    // Runs the script frame by frame (at most a minute of game time); the exit code.
    int Run(const std::string& text, bool canDraw = false) {
        const auto parsed = ScriptParser::Parse(text);
        EXPECT_FALSE(parsed.error);
        ScriptRunner::Host host;
        // Lines add up over several runs within one test, so a test that runs more than one script
        // clears them in between.
        host.output = [this](const std::string& line) { lines.push_back(line); };
        host.back = [] { GameManager::Instance().ExcuteButtonBackAction(); };
        host.autoplay = [](bool on) { QFGameConfig::Instance().DebugConfig.IsAutoPlay = on; };
        host.levelReport = [] { return std::string(R"({"Score":1234})"); };
        // Returning false tells the runner that no picture can be made. Returning true accepts the
        // request and keeps the callback, which the frame loop calls later, as a real picture is
        // ready only after drawing.
        host.screenshot = [&](const std::string&, ScriptRunner::ScreenshotDone done) {
            if (!canDraw) return false;
            shotDone = std::move(done);
            return true;
        };
        ScriptRunner runner(parsed.steps, host);
        double t = 0;
        // 3600 frames of 1/60 s make the 60 s limit. The runner goes before the engine step, so
        // input it sends in a frame is there for the scene to handle in that same frame.
        for (int frame = 0; frame < 3600 && !runner.Finished(); ++frame) {
            runner.Frame(t);
            Runtime::Step(kFrame);
            t += kFrame;
            // The exchange empties shotDone before the callback runs, so each picture is reported
            // once and a new request made inside the callback would not be wiped out.
            if (shotDone) std::exchange(shotDone, {})(true, "");
        }
        // A script still running at the frame limit fails here instead of hanging the test.
        EXPECT_TRUE(runner.Finished());
        return runner.ExitCode();
    }
    // Looks within one line at a time, so a fragment cannot match across two events.
    bool Printed(const std::string& fragment) const {
        for (const auto& line : lines) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    std::string All() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }

    static std::vector<std::string>& PopUpTestPlaysRef();
    std::vector<std::string> lines;
    ScriptRunner::ScreenshotDone shotDone;
};

// The second Play button is tapped before the first, so the expected order "bottom", "top" proves
// that the number picks the button. The notification must be confirmed before OnButtonNext, which
// it would otherwise cover.
TEST_F(ScriptRunnerTest, TapsButtonsWaitsForPopupsAndScenesAndReportsEachEvent) {
    const int code = Run(
        "wait scene First\n"
        "expect text \"Ready\"\n"
        "tap OnButtonPlay#2\n"
        "tap OnButtonPlay\n"
        "tap OnButtonNotify\n"
        "wait popup UI_PopUp_Notification 2\n"
        "expect text \"A message\"\n"
        "tap OnButtonConfirmed\n"
        "sleep 0.5\n"
        "tap OnButtonNext\n"
        "wait scene Second 1\n");
    EXPECT_EQ(code, 0) << All();
    EXPECT_EQ(Plays(), (std::vector<std::string>{"bottom", "top"}));
    // The fragments stop before values that can vary, such as the frame time, and match the start
    // of the printed event.
    EXPECT_TRUE(Printed(R"({"event":"scene","name":"First","index":0,"t":0)")) << All();
    EXPECT_TRUE(Printed(R"({"event":"button","name":"OnButtonNotify","node":"ButtonNotify","line":5)")) << All();
    EXPECT_TRUE(Printed(R"({"event":"popup_opened","name":"UI_PopUp_Notification","frame_ms":)")) << All();
    EXPECT_TRUE(Printed(R"({"event":"popup_closed","name":"UI_PopUp_Notification")")) << All();
    EXPECT_TRUE(Printed(R"({"event":"scene","name":"Second","index":1)")) << All();
    EXPECT_TRUE(Printed(R"({"event":"text","line":2,"expected":"Ready","found":"Ready to play")")) << All();
    EXPECT_FALSE(Printed("step_failed"));
}

TEST_F(ScriptRunnerTest, ACoveredButtonFailsItsStepByLine) {
    const int code = Run(
        "tap OnButtonNotify\n"
        "wait popup UI_PopUp_Notification\n"
        "tap OnButtonNext\n"
        "wait scene Second\n");
    EXPECT_EQ(code, ScriptRunner::kExitFailed);
    EXPECT_TRUE(Printed(R"("event":"step_failed","line":3,"step":"tap OnButtonNext","reason":"OnButtonNext is covered by PopupCanvas/PopUps/UI_PopUp_Notification/PanelEdge/Panel")"))
        << All();
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 0);
}

TEST_F(ScriptRunnerTest, MissingHiddenAndCountedButtonsFail) {
    struct Case {
        const char* step;
        const char* reason;
    };
    for (const Case c : {Case{"tap OnButtonHidden", "no button OnButtonHidden on screen"},
                         Case{"tap OnButtonPlay#3", "only 2 buttons OnButtonPlay on screen"},
                         Case{"tap Nowhere", "no button Nowhere on screen"}}) {
        // Without this, a reason printed for an earlier case could satisfy the check of a later
        // one.
        lines.clear();
        EXPECT_EQ(Run(c.step), ScriptRunner::kExitFailed) << c.step;
        EXPECT_TRUE(Printed(c.reason)) << All();
    }
}

TEST_F(ScriptRunnerTest, AWaitThatRunsOutFailsAfterItsTime) {
    EXPECT_EQ(Run("sleep 0.1\nwait scene Second 1.5\ntap OnButtonPlay\n"), ScriptRunner::kExitFailed);
    // The x in the raw string's delimiter is needed because the expected text itself contains a
    // closing bracket followed by a quote, which would end a plain raw string.
    EXPECT_TRUE(Printed(R"x("line":2,"step":"wait scene Second 1.5","reason":"scene Second not reached in 1.5 s (the scene is First)")x"))
        << All();
    // Failed at 0.1 + 1.5 s of game time, and the step after it never ran.
    EXPECT_TRUE(Printed(R"("t":1.6)")) << All();
    EXPECT_TRUE(Plays().empty());
}

// The message is looked for after the popup has closed, so the last step must fail. The reason
// lists the texts still shown; neither the popup's message nor the hidden button's label is among
// them.
TEST_F(ScriptRunnerTest, TheBackKeyClosesThePopupAndTextsMustBeThere) {
    EXPECT_EQ(Run("tap OnButtonNotify\nwait popup UI_PopUp_Notification\nkey back\nsleep 0.1\n"
                  "expect text \"A message\"\n"),
              ScriptRunner::kExitFailed);
    EXPECT_TRUE(Printed("popup_closed")) << All();
    EXPECT_TRUE(Printed(R"x("line":5,"step":"expect text \"A message\"","reason":"no text \"A message\" on screen (shown: Ready to play | Play | Play | Notify | Next | Level)")x"))
        << All();
}

TEST_F(ScriptRunnerTest, ADragMovesAFingerFromTheTopLeftCoordinates) {
    EXPECT_EQ(Run("drag 100 200 300 200 0.5\n"), 0) << All();
    ASSERT_GE(TouchLog::seen.size(), 3u);
    EXPECT_EQ(TouchLog::seen.front().first, TouchPhase::Began);
    // Scripts count y from the top of the screen and touches count it from the bottom: 1920 - 200
    // = 1720. Both ends of the drag have the same y, so only x changes.
    EXPECT_EQ(TouchLog::seen.front().second, (Vector2{100, 1720}));
    EXPECT_EQ(TouchLog::seen.back().first, TouchPhase::Ended);
    EXPECT_EQ(TouchLog::seen.back().second, (Vector2{300, 1720}));
    EXPECT_GE(TouchLog::seen.size(), 30u);  // moved frame by frame over half a second
}

TEST_F(ScriptRunnerTest, LeavingTheLevelPrintsItsReport) {
    // The report appears on the way from MainGame to Second. The text given by the host's
    // levelReport is placed in the event as a JSON object, not as a quoted string.
    EXPECT_EQ(Run("tap OnButtonLevel\nwait scene MainGame\nautoplay on\ntap OnButtonHome\nwait scene Second\n"), 0)
        << All();
    EXPECT_TRUE(Printed(R"({"event":"level_result","report":{"Score":1234})")) << All();
    EXPECT_TRUE(QFGameConfig::Instance().DebugConfig.IsAutoPlay);
}

TEST_F(ScriptRunnerTest, AGameThatStopsFirstFailsTheStepItWasOn) {
    ScriptRunner::Host host;
    // Only output is set, as this script never needs the other callbacks.
    host.output = [this](const std::string& line) { lines.push_back(line); };
    ScriptRunner runner(ScriptParser::Parse("sleep 0.1\nwait scene Second 100\n").steps, host);
    for (int i = 0; i < 30; ++i) runner.Frame(i * kFrame);
    runner.Abort("the game stopped");
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(runner.ExitCode(), ScriptRunner::kExitFailed);
    EXPECT_TRUE(Printed(R"("line":2,"step":"wait scene Second 100","reason":"the game stopped")")) << All();
}

TEST_F(ScriptRunnerTest, PicturesNeedARunThatDraws) {
    // The tap after the picture shows that the script goes on once the callback has reported
    // success.
    EXPECT_EQ(Run("screenshot a.png\ntap OnButtonPlay\n", true), 0) << All();
    EXPECT_TRUE(Printed(R"({"event":"screenshot","file":"a.png","line":1)")) << All();
    lines.clear();
    EXPECT_EQ(Run("screenshot a.png\n", false), ScriptRunner::kExitFailed);
    EXPECT_TRUE(Printed("draws nothing")) << All();
}

}  // namespace
