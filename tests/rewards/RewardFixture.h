#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/IAdsController.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/DeviceClock.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/AdsScreens.h"
#include "scenes/PopUpTemplates.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"
#include "ui/PopUpTestScreen.h"

namespace RewardTest {

// An ad network with a rewarded video always ready, watched to its end at once.
class ReadyRewardedAd : public Quillfen::IAdsController {
public:
    int shown = 0;
    bool IsRewardedVideoLoaded() override { return true; }
    void ShowRewardedVideo(Event showSuccess, Event /*showFailed*/) override {
        ++shown;
        showSuccess();
    }
};

// A screen with the game's popup layer and templates, a loaded profile and the device clock at a
// fixed local time.
class Fixture : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Quillfen::PopUpTemplates::RegisterAll();
        // The game's own wiring of the ads layer: its no-ad notice is the notification popup.
        Quillfen::AdsScreens::Wire();
        Quillfen::QFSceneManager::Instance();
        LoadTestScene(1, [](Quillfen::Platform::Scene&) {});
        Quillfen::ProfileManager::Instance().Initialize();
        screen = std::make_unique<PopUpTest::Screen>();
        SetClock("2026-06-10 09:00");
    }
    void TearDown() override {
        Quillfen::AdsManager::CurrentAdsController = nullptr;
        Quillfen::Platform::DeviceClock::Reset();
        screen.reset();
        SceneFixture::TearDown();
    }

    static void SetClock(const char* local) {
        const auto time = Quillfen::Platform::DeviceClock::ParseLocalTime(local);
        ASSERT_TRUE(time) << local;
        Quillfen::Platform::DeviceClock::SetFixedTime(*time);
    }
    static void Step(double seconds) {
        for (double t = 0; t < seconds; t += PopUpTest::kFrame) Quillfen::Platform::Runtime::Step(PopUpTest::kFrame);
    }
    template <class Popup>
    Popup* Open(const char* path) {
        auto* popup = dynamic_cast<Popup*>(screen->manager->CreatePopUp(path, Quillfen::PopUpAppearType::None, 0.4f,
                                                                        {}, true, true));
        PopUpTest::Screen::Step(2);
        return popup;
    }
    // The profile and preferences as the next start reads them from their files, on a new screen.
    void Restart() {
        screen.reset();
        Quillfen::Platform::SceneLoader::Shutdown();
        Quillfen::Platform::Runtime::Step(PopUpTest::kFrame);
        Quillfen::Platform::PreferenceStore::Reload();
        Quillfen::PopUpTemplates::RegisterAll();
        Quillfen::QFSceneManager::Instance();
        LoadTestScene(1, [](Quillfen::Platform::Scene&) {});
        Quillfen::ProfileManager::Instance().Initialize();
        screen = std::make_unique<PopUpTest::Screen>();
    }
    // Values logged for an analytics event, in order.
    static std::vector<std::string> Logged(const std::string& event) {
        std::vector<std::string> values;
        for (const auto& e : Quillfen::TrackingManager::Instance().LoggedEvents())
            if (e.Name == event) values.push_back(e.Parameters.empty() ? "" : e.Parameters.front().Text());
        return values;
    }
    bool NoticeShowing() const {
        const auto* newest = screen->manager->NewestShowingPopUp();
        return newest != nullptr && newest->GetNode().GetName() == "UI_PopUp_Notification";
    }

    std::unique_ptr<PopUpTest::Screen> screen;
};

}  // namespace RewardTest
