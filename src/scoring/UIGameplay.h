#pragma once

#include <any>
#include <string>

#include "core/EventDispatcher.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {
class UIBannerAutoResize;
struct UIPopUpTemplate;
}

namespace Quillfen::Corvala {

class BoxSpawnerController;
class FerverTimeInUi;
class MainGameController;
class TimeAndStarUi;

// Stops and restarts play: freezes the level on a death (or a tutorial release), ends it or
// offers the continue, restores it for a continue and resumes the music one second back.
class UIGameplay : public Platform::Component {
public:
    struct Parts {
        MainGameController* gameController = nullptr;
        TimeAndStarUi* timeAndStarUi = nullptr;
        FerverTimeInUi* ferverTimeInUi = nullptr;
        BoxSpawnerController* boxSpawnerControler = nullptr;
        UIBannerAutoResize* bannerResizer = nullptr;  // the level display's banner fitter, if any
    };
    // The continue offer's popup.
    void SetTemplatePopupContinue(const UIPopUpTemplate* popupTemplate) { m_templatePopupContinue = popupTemplate; }
    void SetParts(const Parts& parts);
    // Where the debug frame-time meter goes.
    void SetParentFPS(Platform::Node* parent) { m_parentFPS = parent; }

    float m_roadSpeedOnPause = 0;
    float m_currentGamePlaySpeed = 0;
    float m_currentSongValue = 0;
    bool m_canContinue = false;
    float m_timeCountToReplaySong = 0;
    bool m_hasDelay = false;

    void OnButtonPause(const std::any& sender);
    void SetStateForContinue(const std::any& sender);
    void ContinueGame(const std::any& sender);
    void OnShowPanelEndGame(const std::string& reason);
    void OnButtonReplay();
    void SetParameterGameProcess(float currentTime, float lenght);
    void AddPointToFerverBar(int point);
    void TurnOnFerverTimeBar();
    float GetCountUpFerverTime() const;

    // How the music resumes after a continue from a freeze at song position p (seconds): at a
    // position, or from its start once the rewound road has run for `wait` seconds.
    struct Resume {
        bool hasDelay = false;
        float at = 0;
        float wait = 0;
    };
    static Resume ResumeRule(float p, bool firstPlay);

    // Why the last level ended in a death ("empty_life" or "wrong_shot"); kept process-wide so
    // that it outlives the level scene.
    static inline std::string LastEndReason;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    MainGameController* m_gameController = nullptr;
    TimeAndStarUi* m_timeAndStarUi = nullptr;
    FerverTimeInUi* m_ferverTimeInUi = nullptr;
    BoxSpawnerController* m_boxSpawnerControler = nullptr;
    UIBannerAutoResize* m_bannerResizer = nullptr;
    const UIPopUpTemplate* m_templatePopupContinue = nullptr;
    Platform::Node* m_parentFPS = nullptr;
    EventDispatcher::ListenerId m_pauseListener = 0;
    EventDispatcher::ListenerId m_continueStateListener = 0;
    EventDispatcher::ListenerId m_continueListener = 0;
};

}  // namespace Quillfen::Corvala
