#pragma once

#include <functional>
#include <string>

#include "level/TapCalibration.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpManager;

// The audio offset screen: a metronome clicks, the player taps along; after enough taps it
// suggests an offset with its spread, which Confirm stores (the road then follows the music that
// much later). The metronome runs on the popup's own unscaled clock, the one the taps are read on.
class UIPopUpCalibration : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Calibration";

    Platform::Text* m_txtTitle = nullptr;
    Platform::Text* m_txtStatus = nullptr;
    Platform::Text* m_txtCurrent = nullptr;
    Platform::Button* m_btnTap = nullptr;
    Platform::Button* m_btnConfirm = nullptr;
    // Plays the metronome's click (the packaged button click by default).
    std::function<void()> PlayClick;

    void OnCreated() override;
    void UpdateView() override;

    void OnButtonTap();
    // Stores the suggestion as the audio offset (nothing before the taps are enough).
    void OnButtonConfirm();

    const Corvala::TapCalibration& Calibration() const { return m_calibration; }
    double Clock() const { return m_time; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    Corvala::TapCalibration m_calibration;
    double m_time = 0;
    std::size_t m_clicked = 0;  // clicks played so far
};

// On the home screen: once the last levels' hits were off the music, offers the calibration
// (a notification whose confirmation opens it). The kept timings are then forgotten, so the offer
// comes again only after three more levels off the music.
class CalibrationSuggestion : public Platform::Component {
public:
    UIPopUpManager* m_popups = nullptr;

protected:
    void Start() override;
};

}  // namespace Quillfen
