#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

// The splash scene's start-up: brings the managers up in order, asks the EU-region check whether
// the player must see the data-consent popup, waits a bounded time for the remote configuration,
// then opens the home screen, or the first song on the very first launch.
class GameInitializer : public Platform::Component {
public:
    // Consent results, logged with "check_user_eu_region".
    static constexpr const char* IN_EU = "InEu";
    static constexpr const char* NOT_IN_EU = "NotInEU";
    static constexpr const char* ERROR_CHECK = "ErrorCheck";
    static constexpr const char* NOT_RETURN = "NotReturn";
    static constexpr float TimeWaitRegionAnswer = 3.0f;

    // Process-wide: the managers are brought up while this is false.
    static inline bool m_isInit = false;
    // Where the consent popup is created.
    Platform::Node* m_canvas = nullptr;
    // The load percentage for the splash display: 25, then 60 up to 86 while the next scene
    // loads, then 90.
    std::int32_t CurrentPercentLoadGame = 0;

    // Connects what the managers tell each other without knowing each other: the tracking manager
    // listens before the online services start, and the profile starts the achievement engine.
    static void ConnectServices();

    // Leaves the splash (the consent popup calls it when the player has chosen). Only the first
    // call counts.
    void StartGame();
    void CreatePopupAdsConsent(const std::string& result);

    // What the start-up did, for tests and scripts.
    bool ConsentPopupShown() const { return m_consentPopups > 0; }
    int ConsentPopupCount() const { return m_consentPopups; }
    bool IsLeaving() const { return m_started; }

protected:
    void Start() override;

private:
    struct RegionState {
        bool answered = false;
        bool timedOut = false;
    };

    Platform::Routine IEWaitToStartGame();
    Platform::Routine IEStartGame();
    Platform::Routine WaitRemoteConfig();
    void HandleRegionAnswer(const std::string& answerJson);
    void PlayFirstSong();

    std::shared_ptr<RegionState> m_region;
    bool m_started = false;
    int m_consentPopups = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    void OnDestroy() override { *m_alive = false; }
};

}  // namespace Quillfen
