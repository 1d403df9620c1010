/*
 * Builds a hidden overlay once in Awake, then shows and hides it on request. The OnLoadingScreen
 * overloads store the callbacks and go through Open, which resets the timers; Update then animates
 * the dots and watches the time limit. Closing by the caller, the cancel button, the time limit or
 * a scene change goes through OffLoadingScreen, which decides whether a callback runs.
 */
#include "startup/UILoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "startup/LoadingTexts.h"

namespace Quillfen {

using Platform::Color;
using Platform::UiFactory;
using Place = Platform::UiFactory::Place;

void UILoadingScreen::Awake() {
    Platform::Scene& scene = *GetNode().GetScene();
    m_loadingObj = UiFactory::CreateCanvas(scene, "UILoadingScreen", SortingOrder, &GetNode());
    // Dims the screen and keeps taps from what lies below.
    Platform::Node* shade = UiFactory::CreateBox(scene, "Shade", m_loadingObj, Place::Fill());
    UiFactory::AddPanel(*shade, {0.02f, 0.01f, 0.06f, 0.72f}, {0.02f, 0.01f, 0.06f, 0.72f}, 0);
    Platform::Node* card = UiFactory::CreateBox(scene, "Card", m_loadingObj, Place::Centre({0, 0}, {520, 420}));
    UiFactory::AddPanel(*card, {0.20f, 0.13f, 0.38f, 0.97f}, {0.12f, 0.07f, 0.25f, 0.97f}, 48, {0, 0, 0, 0.5f});
    m_loadingCircle = UiFactory::CreateBox(scene, "Spinner", card, Place::Centre({0, 60}, {130, 130}));
    // Dots round a circle; the display does not turn pictures, so the turn is shown by which dot
    // is brightest.
    for (int i = 0; i < kSpinnerDots; ++i) {
        // Sine for x and cosine for y put dot 0 at the top and go clockwise: dot 2 has a quarter
        // turn and lands at (52, 0), on the right.
        const float a = 6.2831853f * static_cast<float>(i) / kSpinnerDots;
        Platform::Node* dot = UiFactory::CreateBox(scene, "Dot", m_loadingCircle,
                                                   Place::Centre({52 * std::sin(a), 52 * std::cos(a)}, {26, 26}));
        auto* image = UiFactory::AddPanel(*dot, {1.0f, 0.42f, 0.76f, 1}, {1.0f, 0.42f, 0.76f, 1}, 13);
        image->raycastTarget = false;
        m_spinnerDots.push_back(image);
    }
    Platform::Node* label = UiFactory::CreateBox(scene, "LoadingText", card, Place::Centre({0, -70}, {460, 70}));
    m_txtLoading = UiFactory::AddText(*label, LoadingTexts::Loading(), 44, Color::White(),
                                      Platform::Text::Alignment::MiddleCenter, true);
    m_btnCancle = UiFactory::CreateBox(scene, "ButtonCancel", card, Place::Centre({0, -160}, {300, 90}));
    UiFactory::AddPanel(*m_btnCancle, {0.95f, 0.33f, 0.45f, 1}, {0.78f, 0.18f, 0.33f, 1}, 45);
    UiFactory::AddButton(*m_btnCancle, "OnButtonCancle", [this] { OnButtonCancle(); });
    Platform::Node* cancelText = UiFactory::CreateBox(scene, "Label", m_btnCancle, Place::Fill());
    UiFactory::AddText(*cancelText, LoadingTexts::Cancel(), 38, Color::White(), Platform::Text::Alignment::MiddleCenter,
                       true);
    m_loadingObj->SetActive(false);
    // A scene that finishes loading closes an overlay that was not asked to outlive it.
    m_sceneHandler = Platform::SceneLoader::AddSceneChangedHandler([this](Platform::Scene&) {
        // Passing false first drops the stored callbacks without running either of them.
        if (m_isLoading && !KeepLoading) OffLoadingScreen(false, false);
    });
}

void UILoadingScreen::OnDestroy() {
    Platform::SceneLoader::RemoveSceneChangedHandler(m_sceneHandler);
    SingletonMono::OnDestroy();
}

// Callers set the callbacks before this. Opening over an overlay that is already up restarts its
// time limit, and the callbacks it held are replaced without being called.
void UILoadingScreen::Open(bool keepLoading, bool showCancel) {
    m_totalTimeWait = 0;
    m_timeCount = 0;
    m_dotLoadingText = 0;
    m_txtLoading->text = LoadingTexts::Loading();
    m_loadingObj->SetActive(true);
    m_isLoading = true;
    KeepLoading = keepLoading;
    m_btnCancle->SetActive(showCancel);
}

void UILoadingScreen::OnLoadingScreen(bool keepLoading) {
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    Open(keepLoading, false);
}

// Showing the cancel button also switches off the time limit in Update, so the wait then lasts
// until someone closes it.
void UILoadingScreen::OnLoadingScreen(Action loadingSuccess, Action loadingFailed, bool showButtonCancel) {
    m_loadingSuccess = std::move(loadingSuccess);
    m_loadingFailed = std::move(loadingFailed);
    Open(false, showButtonCancel);
}

void UILoadingScreen::OffLoadingScreen(bool hasActionLoading, bool resultAction) {
    m_loadingObj->SetActive(false);
    m_isLoading = false;
    // Taken out first: an action may raise the overlay again with new ones.
    Action success = std::move(m_loadingSuccess);
    Action failed = std::move(m_loadingFailed);
    // A moved-from std::function has an unspecified state, so both are emptied explicitly. This
    // also means that a second close finds no callback to run again.
    m_loadingSuccess = nullptr;
    m_loadingFailed = nullptr;
    if (!hasActionLoading) return;
    if (resultAction && success) success();
    if (!resultAction && failed) failed();
}

void UILoadingScreen::OnButtonCancle() {
    // Cancelling counts as a failure and runs the failed callback, if there is one.
    OffLoadingScreen(true, false);
}

const std::string& UILoadingScreen::ShownText() const {
    return m_txtLoading->text;
}

float UILoadingScreen::SpinnerAngle() const {
    return m_loadingCircle->GetLocalEulerAngles().z;
}

bool UILoadingScreen::IsCancelShown() const {
    // Closing hides the parent but leaves the button's own flag as it was, so m_isLoading has to
    // be checked too.
    return m_isLoading && m_btnCancle->ActiveSelf();
}

void UILoadingScreen::ShowSpinnerTurn() {
    // Dot i sits at i/8 of a turn clockwise from the top; the angle runs negative (clockwise).
    const float turn = std::fmod(-m_loadingCircle->GetLocalEulerAngles().z / 360.0f, 1.0f);
    // Adding 1 to a negative turn makes an angle of 270 equal to -90: both give a turn of 0.25 and
    // a head of 2.
    const float head = (turn < 0 ? turn + 1 : turn) * kSpinnerDots;
    for (int i = 0; i < kSpinnerDots; ++i) {
        float behind = head - static_cast<float>(i);
        if (behind < 0) behind += kSpinnerDots;
        // Brightness falls with the distance behind the head. With the head at 2, dot 2 gets 1.0,
        // dot 1 gets 0.875, and dot 3, seven steps behind, would get 0.125 but is held at 0.2.
        m_spinnerDots[static_cast<std::size_t>(i)]->color.a = std::max(0.2f, 1.0f - behind / kSpinnerDots);
    }
}

void UILoadingScreen::Update() {
    if (!m_isLoading) return;
    const float dt = Platform::Time::DeltaTime();
    m_timeCount += dt;
    m_totalTimeWait += dt;
    if (m_timeCount >= m_timeAnimation) {
        m_timeCount = 0;
        // Cycles through 0, 1, 2 and 3 dots, one step after at least 0.3 s.
        m_dotLoadingText = (m_dotLoadingText + 1) % 4;
        m_txtLoading->text = LoadingTexts::Loading() + std::string(static_cast<std::size_t>(m_dotLoadingText), '.');
    }
    Platform::Vector3 angles = m_loadingCircle->GetLocalEulerAngles();
    // At 100 degrees per second a full turn takes 3.6 s, and the bright head moves on by one dot
    // every 0.45 s.
    angles.z -= 100.0f * dt;
    m_loadingCircle->SetLocalEulerAngles(angles);
    ShowSpinnerTurn();
    const float limit = KeepLoading ? MAX_TIME_KEEP_LOADING : MAX_TIME_LOADING;
    // Kept last, because the failed callback may open the overlay again with fresh timers.
    // KeepLoading raises the limit from 10 to 30 s.
    if (!m_btnCancle->ActiveSelf() && m_totalTimeWait >= limit) OffLoadingScreen(true, false);
}

}  // namespace Quillfen
