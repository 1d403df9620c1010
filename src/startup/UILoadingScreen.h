#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"

namespace Quillfen::Platform {
class Button;
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// A wait spinner with animated dots that any screen raises over itself while it waits for
// something; it closes itself as a failure after a time limit unless it shows a cancel button.
class UILoadingScreen : public SingletonMono<UILoadingScreen> {
public:
    using Action = std::function<void()>;

    static constexpr float MAX_TIME_LOADING = 10.0f;
    static constexpr float MAX_TIME_KEEP_LOADING = 30.0f;
    // Above every screen and popup.
    static constexpr int SortingOrder = 1000;

    bool KeepLoading = false;

    void OnLoadingScreen(bool keepLoading);
    void OnLoadingScreen(Action loadingSuccess, Action loadingFailed, bool showButtonCancel);
    void OffLoadingScreen(bool hasActionLoading, bool resultAction);
    void OnButtonCancle();
    bool IsLoading() const { return m_isLoading; }

    // What the overlay shows, for tests and scripts.
    const std::string& ShownText() const;
    float SpinnerAngle() const;
    bool IsCancelShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static constexpr int kSpinnerDots = 8;
    void Open(bool keepLoading, bool showCancel);
    void ShowSpinnerTurn();

    Platform::Node* m_loadingObj = nullptr;
    Platform::Node* m_loadingCircle = nullptr;
    std::vector<Platform::Image*> m_spinnerDots;
    Platform::Text* m_txtLoading = nullptr;
    Platform::Node* m_btnCancle = nullptr;
    bool m_isLoading = false;
    float m_timeAnimation = 0.3f;
    float m_timeCount = 0;
    int m_dotLoadingText = 0;
    float m_totalTimeWait = 0;
    Action m_loadingSuccess;
    Action m_loadingFailed;
    int m_sceneHandler = 0;
};

}  // namespace Quillfen
