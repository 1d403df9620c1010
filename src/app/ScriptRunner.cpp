/*
 * Plays the steps of a script against the running game, driven by one Frame call per game frame.
 * Each frame first reports what changed on its own, such as scenes and popups, and then works on
 * the current step until one needs another frame. Steps act through fed touches and keys, the
 * host's callbacks or the game's own services, and every event leaves as one JSON object through
 * Emit. Next moves to the following step, while Fail reports the step and ends the script.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/Enums.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/AdService.h"
#include "platform/engine/Screen.h"
#include "platform/json/JsonWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen::App {
namespace {

using Kind = ScriptStep::Kind;
using Platform::Button;
using Platform::Vector2;

std::string Name(int buildIndex) {
    // A scene without a known name is called by its build index, so "wait scene" and the events
    // still have something to go by.
    return Platform::SceneLoader::SceneName(buildIndex).value_or(std::to_string(buildIndex));
}

// Script coordinates are window pixels from the top-left corner, as in a screenshot.
Vector2 ToScreen(Vector2 topLeftPixels) {
    // The engine's y grows upwards: in a window 1920 high, a script's y of 100 becomes 1820.
    return {topLeftPixels.x, static_cast<float>(Platform::Screen::Height()) - topLeftPixels.y};
}

std::string Seconds(float s) {
    char text[32];
    // %g leaves out needless zeros, so 10.0 reads "10" and 2.5 stays "2.5".
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// "PopupCanvas/PopUps/UI_PopUp_Notification/PanelEdge/Panel": where a node is, for messages.
std::string PathOf(const Platform::Node& node) {
    std::string path = node.GetName();
    for (const Platform::Node* n = node.GetParent(); n != nullptr; n = n->GetParent()) path = n->GetName() + "/" + path;
    return path;
}

Vector2 CentreOf(const Button& button) {
    const auto* rect = button.GetNode().GetComponent<Platform::RectTransform>();
    // Without a rectangle there is no centre; the negative point makes Tap report the button as
    // off the screen.
    if (rect == nullptr) return {-1, -1};
    return (rect->GetWorldMin() + rect->GetWorldMax()) / 2;
}

// Every component of that kind below the enabled canvases, once each.
template <class T>
std::vector<T*> OnCanvases() {
    std::vector<T*> found;
    std::unordered_set<T*> seen;
    for (const Platform::Canvas* canvas : Platform::Canvas::Enabled()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        for (T* t : canvas->GetNode().template GetComponentsInChildren<T>()) {
            // A canvas nested in another is walked twice, once from each, so the set drops repeats
            // while the vector keeps the order in which they were found.
            if (seen.insert(t).second) found.push_back(t);
        }
    }
    return found;
}

std::vector<std::string> ShowingPopups() {
    std::vector<std::string> names;
    if (const UIPopUpManager* manager = UIPopUpManager::Instance()) {
        for (const UIPopUp* popup : manager->ShowingPopUps()) names.push_back(popup->GetNode().GetName());
    }
    return names;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, Host host)
    : m_steps(std::move(steps)), m_host(std::move(host)) {
    // An empty script is finished from the start, so Frame never reaches for a step that is not
    // there.
    m_finished = m_steps.empty();
}

std::vector<Button*> ScriptRunner::FindButtons(const std::string& name) {
    std::vector<Button*> buttons;
    for (Button* button : OnCanvases<Button>()) {
        // A script may name a button by its action or by its node, and both kinds of match are
        // numbered together.
        if (button->actionName == name || button->GetNode().GetName() == name) buttons.push_back(button);
    }
    // Top of the screen first (screen y grows upwards), then left to right.
    std::stable_sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
        const Vector2 pa = CentreOf(*a), pb = CentreOf(*b);
        if (pa.y != pb.y) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return buttons;
}

const Platform::Text* ScriptRunner::TextOnScreen(const std::string& text) {
    for (const Platform::Text* label : OnCanvases<Platform::Text>()) {
        // A part of the label is enough, upper and lower case counting as different; the first
        // shown label that matches wins.
        if (label->IsShown() && label->text.find(text) != std::string::npos) return label;
    }
    return nullptr;
}

std::vector<std::string> ScriptRunner::TextsOnScreen() {
    std::vector<std::string> texts;
    for (const Platform::Text* label : OnCanvases<Platform::Text>()) {
        if (label->IsShown() && !label->text.empty()) texts.push_back(label->text);
    }
    return texts;
}

void ScriptRunner::Emit(const std::string& event, const std::function<void(Platform::JsonWriter&)>& fields) {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("event");
    w.String(event);
    if (fields) fields(w);
    w.Key("t");
    // "t" is the game's clock and "wall" is real time since m_start, both rounded to milliseconds:
    // 1.23456 is written as 1.235. In a headless run the two can drift far apart.
    w.Double(std::round(m_clock * 1000) / 1000);
    w.Key("wall");
    w.Double(std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() * 1000) /
             1000);
    w.EndObject();
    if (m_host.output) m_host.output(w.Take());
}

void ScriptRunner::Next() {
    ++m_current;
    // Each step begins in phase 0 with its time at 0, so limits count from when the step became
    // current.
    m_phase = 0;
    m_stepTime = 0;
    if (m_current >= m_steps.size()) m_finished = true;
}

void ScriptRunner::Fail(const ScriptStep& step, const std::string& reason) {
    Emit("step_failed", [&](Platform::JsonWriter& w) {
        w.Key("line");
        w.Int(step.line);
        w.Key("step");
        w.String(step.source);
        w.Key("reason");
        w.String(reason);
    });
    m_failed = true;
    // The first failure ends the script; the steps after it are not tried.
    m_finished = true;
}

void ScriptRunner::Abort(const std::string& reason) {
    if (Finished()) return;
    // A picture still on its way will not be waited for any more.
    m_shotPending = false;
    // The failure has been reported already, so a second step_failed event is avoided.
    if (m_failed) return;
    // m_current is one past the end once the last step has called Next, as a final screenshot does
    // before its picture arrives, so the index is held to the last step.
    Fail(m_steps[std::min(m_current, m_steps.size() - 1)], reason);
}

void ScriptRunner::Frame(double gameSeconds) {
    // The first frame counts as 0 seconds, so time that passed before the script began does not
    // use up the first step's limit.
    const float dt = m_started ? static_cast<float>(gameSeconds - m_clock) : 0.0f;
    m_clock = gameSeconds;
    // Comes after the clock is set, so events carry this frame's time, and before m_started and
    // m_lastFrame change, because it measures the previous frame from them.
    Observe();
    m_started = true;
    m_lastFrame = std::chrono::steady_clock::now();
    // Only the steps stop here; scene and popup events are still reported for as long as frames
    // come.
    if (m_finished) return;
    m_stepTime += dt;
    // Steps that need no frame of their own follow each other at once: after a reached scene,
    // "autoplay on" runs in the same frame. A pending screenshot holds back the next step until
    // its answer comes.
    while (!m_finished && !m_shotPending && Advance(m_steps[m_current])) {
    }
}

// True means the step is done and the next may start in the same frame. False means wait for
// another frame, either because the step is unfinished or because its input has yet to be handled
// by the game.
bool ScriptRunner::Advance(const ScriptStep& step) {
    switch (step.kind) {
        case Kind::WaitScene: {
            const int index = Platform::SceneLoader::ActiveBuildIndex();
            // The build index works as well as the name, so "wait scene 2" is valid.
            if (Name(index) == step.name || std::to_string(index) == step.name) {
                Next();
                return true;
            }
            // Looked at only after the scene itself, so a scene reached in the very frame the
            // limit runs out still passes.
            if (m_stepTime >= step.seconds)
                Fail(step, "scene " + step.name + " not reached in " + Seconds(step.seconds) + " s (the scene is " +
                               Name(index) + ")");
            return false;
        }
        case Kind::WaitPopup: {
            const auto popups = ShowingPopups();
            if (std::find(popups.begin(), popups.end(), step.name) != popups.end()) {
                Next();
                return true;
            }
            if (m_stepTime >= step.seconds)
                Fail(step, "popup " + step.name + " not shown in " + Seconds(step.seconds) + " s");
            return false;
        }
        case Kind::Sleep:
            // The time is a sum of float frame times and may fall just short; with the margin,
            // 0.4999995 s already completes "sleep 0.5" instead of costing one more frame.
            if (m_stepTime + 1e-6f < step.seconds) return false;
            Next();
            return true;
        case Kind::Autoplay:
            if (m_host.autoplay) m_host.autoplay(step.on);
            Next();
            return true;
        case Kind::ExpectText:
            if (const Platform::Text* found = TextOnScreen(step.name)) {
                // The whole text that matched: a script can look for "+" and learn the amount.
                Emit("text", [&](Platform::JsonWriter& w) {
                    w.Key("line");
                    w.Int(step.line);
                    w.Key("expected");
                    w.String(step.name);
                    w.Key("found");
                    w.String(found->text);
                });
                Next();
                return true;
            }
            // The text is looked for again in each frame until kGrace seconds have passed, so a
            // label may appear a little late. The failure lists what was shown instead.
            if (m_stepTime >= kGrace) {
                std::string shown;
                for (const std::string& text : TextsOnScreen()) shown += (shown.empty() ? "" : " | ") + text;
                Fail(step, "no text \"" + step.name + "\" on screen (shown: " + shown + ")");
            }
            return false;
        case Kind::Screenshot:
            return Screenshot(step);
        case Kind::Open: {
            // A popup no button of the screen opens yet, by its resource path, as a screen would.
            UIPopUpManager* popups = UIPopUpManager::Instance();
            if (popups == nullptr || popups->CreatePopUp(step.name, PopUpAppearType::ScaleSmallToBig,
                                                         UIPopUpManager::kAppearTime, {}, true, true) == nullptr) {
                // There is no grace time here: a popup that cannot be created fails the step at
                // once.
                Fail(step, "no popup opens from \"" + step.name + "\" on this screen");
                return false;
            }
            Next();
            // The new popup gets a frame before the next step looks at the screen.
            return false;
        }
        case Kind::Type:
            // Typed into the field that has the keyboard.
            Platform::InputFeeder::TypeText(step.name);
            Next();
            return false;
        case Kind::Tap:
            return Tap(step);
        case Kind::ClickAd:
            return ClickAd(step);
        case Kind::Drag:
            return Drag(step);
        case Kind::Key:
            if (step.key == ScriptStep::KeyName::Back) {
                if (m_host.back) m_host.back();
                Next();
                return false;
            }
            if (step.key == ScriptStep::KeyName::ListKey) {
                const auto code = static_cast<Platform::KeyCode>(step.listKey);
                // Pressed in one frame and released in the next, so the game sees the key held for
                // a frame; both in one frame could be missed.
                if (m_phase == 0) {
                    Platform::InputFeeder::KeyDown(code);
                    m_phase = 1;
                    return false;
                }
                Platform::InputFeeder::KeyUp(code);
                Next();
                return false;
            }
            // The keyboard's tap: a touch in the middle of the screen, as a finger would.
            if (m_phase == 0) {
                // Remembered for the release, so the touch ends exactly where it began even if the
                // window changes size in between.
                m_pressAt = {static_cast<float>(Platform::Screen::Width()) / 2,
                             static_cast<float>(Platform::Screen::Height()) / 2};
                Platform::InputFeeder::TouchBegan(kTapFinger, m_pressAt);
                m_phase = 1;
                return false;
            }
            Platform::InputFeeder::TouchEnded(kTapFinger, m_pressAt);
            Next();
            return false;
    }
    return false;
}

bool ScriptRunner::Tap(const ScriptStep& step) {
    // The second half of a tap. It comes first because the press may already have changed the
    // screen, and the button need not be found again to lift the finger.
    if (m_phase == 1) {
        Platform::InputFeeder::TouchEnded(kTapFinger, m_pressAt);
        Next();
        return false;  // the release needs its frame
    }
    // A player taps what a scene has shown: a scene just loaded has not yet placed its parts.
    if (m_sceneFrames == 0) return false;
    const std::vector<Button*> buttons = FindButtons(step.name);
    std::string problem;
    Button* button = nullptr;
    // "last" asks for at least one button, so an empty screen fails with "no button" below. With
    // three matches it picks the third; an index of 2 picks buttons[1].
    const std::size_t wanted = step.index == ScriptStep::LastIndex ? std::max<std::size_t>(1, buttons.size())
                                                                    : static_cast<std::size_t>(step.index);
    if (buttons.size() < wanted) {
        problem = buttons.empty() ? "no button " + step.name + " on screen"
                                  : "only " + std::to_string(buttons.size()) + " buttons " + step.name + " on screen";
    } else {
        button = buttons[wanted - 1];
        const Vector2 at = CentreOf(*button);
        // Asks the event system which button a touch at this point would reach, so a button behind
        // a popup is not tapped through it.
        const Button* hit = Platform::EventSystem::ButtonAt(at);
        // Tested before the cover, since a point outside the window would otherwise be blamed on
        // whatever the hit test returned.
        if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(Platform::Screen::Width()) ||
            at.y >= static_cast<float>(Platform::Screen::Height())) {
            problem = step.name + " is off the screen";
        } else if (Platform::EventSystem::Current() == nullptr) {
            problem = "nothing on screen takes taps (no event system)";
        } else if (hit != button) {
            const Platform::Node* cover = Platform::EventSystem::RaycastTargetAt(at);
            problem = step.name + " is covered by " + (cover != nullptr ? PathOf(*cover) : std::string("nothing"));
        } else if (!button->IsInteractable()) {
            problem = step.name + " is not interactable";
        }
        m_pressAt = at;
    }
    if (!problem.empty()) {
        // A problem is fatal only after kGrace seconds. Until then the search starts afresh in
        // each frame, which gives a popup time to slide into place, and the reason reported is the
        // latest one.
        if (m_stepTime >= kGrace) Fail(step, problem);
        return false;
    }
    Platform::InputFeeder::TouchBegan(kTapFinger, m_pressAt);
    // Sent with the press, so it comes before the events that the tap sets off.
    Emit("button", [&](Platform::JsonWriter& w) {
        w.Key("name");
        w.String(button->actionName.empty() ? button->GetNode().GetName() : button->actionName);
        w.Key("node");
        w.String(button->GetNode().GetName());
        w.Key("line");
        w.Int(step.line);
    });
    m_phase = 1;
    return false;
}

bool ScriptRunner::ClickAd(const ScriptStep& step) {
    // The ad layer takes the player's clicks on an ad; a script clicks through the ad service.
    const auto banners = Platform::AdService::Banners();
    const bool shown = step.name == "banner" ? !banners.empty() : Platform::AdService::Presentation().has_value();
    if (!shown) {
        if (m_stepTime >= kGrace) Fail(step, "no " + std::string(step.name == "banner" ? "banner" : "full-screen ad") + " on screen");
        return false;
    }
    // A copy taken before the press, so the event can still describe the ad whatever the press
    // does to it.
    const Platform::HouseAdCreative creative =
        step.name == "banner" ? banners.front().creative : Platform::AdService::Presentation()->creative;
    // With several banners showing, the first in the list is described and pressed.
    if (step.name == "banner")
        Platform::AdService::PressBanner(banners.front().position);
    else
        Platform::AdService::PressAd();
    Emit("ad_click", [&](Platform::JsonWriter& w) {
        w.Key("name");
        w.String(step.name);
        w.Key("title");
        w.String(creative.title);
        w.Key("destination");
        w.String(creative.destination);
        w.Key("line");
        w.Int(step.line);
    });
    Next();
    return false;
}

bool ScriptRunner::Drag(const ScriptStep& step) {
    const Vector2 from = ToScreen(step.from), to = ToScreen(step.to);
    if (m_phase == 0) {
        Platform::InputFeeder::TouchBegan(kDragFinger, from);
        m_phase = 1;
        // The time restarts with the touch, so the movement lasts the full seconds of the step.
        m_stepTime = 0;
        return false;
    }
    // The share of the way covered so far: 0.5 s into a 2 s drag t is 0.25, so going from x 100 to
    // 500 the finger is at 200. Zero seconds give 1 directly, which avoids dividing by zero.
    const float t = step.seconds <= 0 ? 1.0f : std::min(m_stepTime / step.seconds, 1.0f);
    const Vector2 at = from + (to - from) * t;
    Platform::InputFeeder::TouchMoved(kDragFinger, at);
    if (t < 1) return false;
    // Reached in the same frame as the last move, which has already put the finger on the end
    // point because t stops at 1.
    Platform::InputFeeder::TouchEnded(kDragFinger, to);
    Next();
    return false;
}

bool ScriptRunner::Screenshot(const ScriptStep& step) {
    // The answer may come after Next has moved m_current on, so the callback finds its step by
    // this index.
    const std::size_t index = m_current;
    // Set before the host is asked, so a callback that runs right away can clear it again.
    m_shotPending = true;
    const bool asked = m_host.screenshot && m_host.screenshot(step.name, [this, index](bool ok, const std::string& error) {
        m_shotPending = false;
        if (!ok) {
            Fail(m_steps[index], error.empty() ? "the picture could not be written" : error);
            return;
        }
        Emit("screenshot", [&](Platform::JsonWriter& w) {
            w.Key("file");
            w.String(m_steps[index].name);
            w.Key("line");
            w.Int(m_steps[index].line);
        });
    });
    if (!asked) {
        m_shotPending = false;
        Fail(step, "this run draws nothing, so it takes no pictures");
        return false;
    }
    // The step counts as passed for now; Frame starts nothing new while the picture is pending,
    // and a failed picture still fails the script from the callback.
    Next();
    return false;
}

void ScriptRunner::Observe() {
    const int scene = Platform::SceneLoader::ActiveBuildIndex();
    if (scene != m_scene) {
        // Leaving the level is the moment its result is known, and the report goes out before the
        // event for the new scene.
        if (m_scene == static_cast<int>(SceneID::MainGame) && m_host.levelReport) {
            const std::string report = m_host.levelReport();
            if (!report.empty()) Emit("level_result", [&](Platform::JsonWriter& w) {
                w.Key("report");
                w.Raw(report);
            });
        }
        // A negative index means that no scene is active; it is remembered but not reported.
        if (scene >= 0) {
            Emit("scene", [&](Platform::JsonWriter& w) {
                w.Key("name");
                w.String(Name(scene));
                w.Key("index");
                w.Int(scene);
            });
        }
        m_scene = scene;
        // Stays 0 during the frame in which the scene changed, which makes Tap wait for the next
        // one.
        m_sceneFrames = 0;
    } else {
        ++m_sceneFrames;
    }
    const auto now = std::chrono::steady_clock::now();
    // The whole frame that opened it (update, drawing, presenting), building the popup included.
    const double frameMs = m_started ? std::chrono::duration<double, std::milli>(now - m_lastFrame).count() : 0.0;
    // A set of names, so two popups with the same name count as one: they give a single opened
    // event, and the closed event follows only when both are gone.
    std::set<std::string> showing;
    for (const std::string& name : ShowingPopups()) showing.insert(name);
    for (const std::string& name : showing) {
        if (m_popups.count(name) != 0) continue;
        Emit("popup_opened", [&](Platform::JsonWriter& w) {
            w.Key("name");
            w.String(name);
            w.Key("frame_ms");
            w.Double(std::round(frameMs * 1000) / 1000);
        });
    }
    for (const std::string& name : m_popups) {
        if (showing.count(name) != 0) continue;
        Emit("popup_closed", [&](Platform::JsonWriter& w) {
            w.Key("name");
            w.String(name);
        });
    }
    // Replaced after both loops, since each compares the new names with those of the frame before.
    m_popups = std::move(showing);
}

}  // namespace Quillfen::App
