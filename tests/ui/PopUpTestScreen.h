/*
 * Gives popup tests a ready-made screen. The constructor sets the size, builds the game's popup
 * layer in the active scene, registers two test popups and sends log messages to a vector. A test
 * then opens a popup by its path, taps a button or presses back, and those two inputs run their
 * own frames, so the hook counters can be read straight after them. The log sink holds a pointer
 * to the screen object, so the object has to stay in place until its destructor clears the sink.
 */
#pragma once

#include <string>
#include <vector>

#include "data/GameManager.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/PopUpLayerBuilder.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpResources.h"

namespace PopUpTest {

constexpr float kFrame = 1.0f / 60.0f;

// A popup that counts its hooks.
class CountingPopUp : public Quillfen::UIPopUp {
public:
    int created = 0, views = 0, shown = 0, closed = 0;
    // Still runs the base hook, before counting; the other three overrides count and do nothing
    // else.
    void OnCreated() override {
        UIPopUp::OnCreated();
        ++created;
    }
    void UpdateView() override { ++views; }
    void TrackingShowPopup() override { ++shown; }
    void TrackingClosePopup() override { ++closed; }
};

// A 1080 x 1920 screen with the game's popup layer and two small popups, "Test/PopA" and
// "Test/PopB", each a panel with a close button.
class Screen {
public:
    explicit Screen(int width = 1080, int height = 1920) {
        Quillfen::Platform::Screen::SetSize(width, height);
        manager = Quillfen::PopUpLayerBuilder::Build(*Quillfen::Platform::SceneLoader::ActiveScene());
        for (const char* path : {"Test/PopA", "Test/PopB"}) {
            // The builder captures nothing, so the registration stays usable after this object is
            // gone; the destructor takes back the log sink alone.
            Quillfen::UIPopUpResources::Register(path, {"", [](Quillfen::Platform::Node& root) {
                                                       auto* popup = root.AddComponent<CountingPopUp>();
                                                       popup->m_btnClosePopUp = AddCloseButton(root);
                                                       return popup;
                                                   }});
        }
        Quillfen::Platform::Log::SetSink([this](Quillfen::Platform::Log::Level, std::string_view m) {
            // Copies the text, since the view need not outlive the call.
            log.emplace_back(m);
        });
    }
    ~Screen() { Quillfen::Platform::Log::SetSink({}); }

    static Quillfen::Platform::Button* AddCloseButton(Quillfen::Platform::Node& root) {
        Quillfen::Platform::Node* node = root.GetScene()->CreateNode("ButtonClose", &root);
        auto* rect = node->AddComponent<Quillfen::Platform::RectTransform>();
        rect->SetSizeDelta({200, 120});
        node->AddComponent<Quillfen::Platform::Image>();
        auto* button = node->AddComponent<Quillfen::Platform::Button>();
        button->actionName = "OnButtonClose";
        return button;
    }

    CountingPopUp* Open(const char* path, Quillfen::PopUpAppearType type = Quillfen::PopUpAppearType::None) {
        // Null when the manager returns null, and also when the popup is of another class.
        return dynamic_cast<CountingPopUp*>(manager->CreatePopUp(path, type, 0.4f, {}, true, true));
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Quillfen::Platform::Runtime::Step(kFrame);
    }
    // A finger down and up at the middle of a button, through the input path.
    static void Tap(const Quillfen::Platform::Button& button) {
        // Opposite corners averaged: (440, 900) and (640, 1020) give (540, 960).
        const auto* rect = button.GetNode().GetComponent<Quillfen::Platform::RectTransform>();
        const Quillfen::Platform::Vector2 at = (rect->GetWorldMin() + rect->GetWorldMax()) / 2;
        Quillfen::Platform::InputFeeder::TouchBegan(0, at);
        // A frame runs between down and up, so press and release are seen in different frames.
        Step();
        Quillfen::Platform::InputFeeder::TouchEnded(0, at);
        Step();
    }
    // The back button, as the window and the session runner press it.
    static void PressBack() {
        Quillfen::GameManager::Instance().ExcuteButtonBackAction();
        Step();
    }

    Quillfen::UIPopUpManager* manager = nullptr;
    std::vector<std::string> log;
};

}  // namespace PopUpTest
