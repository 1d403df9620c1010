/*
 * Keeps the progress bar's state between refreshes. The image, slider and star display are set
 * from outside and not owned here; one left null is skipped.
 */
#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Image;
class Slider;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class MainItemEffect;

// The song progress bar and its stars.
class TimeAndStarUi : public Platform::Component {
public:
    void SetMainItemEffect(MainItemEffect* effect) { m_mainItemEffect = effect; }
    void SetBar(Platform::Image* fill, Platform::Slider* slider) {
        m_sliderTimeProcess = fill;
        m_sliderTimeNode = slider;
    }
    void SetParameterGameProcess(float currentTime, float lenght);
    void AddHeart();

    // Not clamped, so it can exceed 1 once the time passes the length, whereas Fill stays within 0
    // to 1.
    float PercentProcess() const { return m_percentProcess; }
    float Fill() const { return m_fill; }

private:
    MainItemEffect* m_mainItemEffect = nullptr;
    Platform::Image* m_sliderTimeProcess = nullptr;
    Platform::Slider* m_sliderTimeNode = nullptr;
    // Seconds gathered since the last refresh.
    float m_timeProcessStep = 0;
    float m_percentProcess = 0;
    float m_fill = 0;
};

}  // namespace Quillfen::Corvala
