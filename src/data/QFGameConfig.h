#pragma once

#include <cstdint>
#include <string>

#include "core/SingletonMono.h"
#include "data/QFDebugDataModel.h"

namespace Quillfen {

namespace Platform {
class SaveKey;
}

// The app's configuration object: build-level settings, the screen set-up, the save settings and
// the tester's debug switch with its debug record ("debug_data").
class QFGameConfig : public SingletonMono<QFGameConfig> {
public:
    // The tester's switch (the command line's --debug): debug mode is off at every start unless
    // it is set before the object is created.
    static inline bool DebugSwitch = false;
    // Refresh rate of the screen, set by the display before the object starts.
    static inline int ScreenRefreshRate = 60;

    std::int32_t FirstSongID = 1;
    std::int32_t APKVersionConfig = 1;
    bool IsWaitRemoteConfigLoaded = true;
    float TimeWaitLoadRemoteConfig = 5.0f;
    bool IsCheckGameConsent = false;
    std::string PathPopupGameConsent = "UI_Popup_GameConsent";
    bool IsDebugMode = false;
    QFDebugDataModel DebugConfig;

    // What the display applies: no vertical sync, this frame rate, and no screen sleep.
    bool VSync = true;
    int TargetFrameRate = 60;
    bool ScreenNeverSleeps = false;

    // The refresh rate when it is above 60, else 60.
    static int FrameRateFor(int refreshRate) { return refreshRate > 60 ? refreshRate : 60; }

    // The key every save file of the game is sealed with; null when the packaged save settings
    // are missing or invalid.
    static const Platform::SaveKey* SaveSetting();

    bool IsSkipAds() const { return IsDebugMode && DebugConfig.IsSkipAds; }
    void SetupScreen() { ScreenNeverSleeps = true; }
    // Stores the debug record in "debug_data" (the GM tool does on closing).
    bool SaveDebugConfig() const;

protected:
    void Awake() override;

private:
    void LoadDebugConfig();
};

}  // namespace Quillfen
