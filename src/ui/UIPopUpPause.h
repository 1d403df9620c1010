#pragma once

#include <functional>

#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The pause over a frozen level: resume, restart or go home. Whoever opens it says what each
// choice does; the back key is the same as resume.
class UIPopUpPause : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Pause";

    Platform::Text* m_txtTitle = nullptr;
    Platform::Text* m_txtHint = nullptr;
    Platform::Button* m_btnResume = nullptr;
    Platform::Button* m_btnRestart = nullptr;
    Platform::Button* m_btnHome = nullptr;
    std::function<void()> OnResume;
    std::function<void()> OnRestart;
    std::function<void()> OnHome;

    void OnCreated() override;
    void UpdateView() override;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    void OnButtonResume();
    void OnButtonRestart();
    void OnButtonHome();

private:
    // Closes the popup, then runs the choice (which may leave the scene).
    void Choose(const std::function<void()>& choice);
};

}  // namespace Quillfen
