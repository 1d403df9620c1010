#pragma once

#include "level/MainGameState.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Image;
}

namespace Quillfen::Corvala {

class ThemeEffects;

// The fever bar: counts fever points up, switches into fever time when the hit handler finds it
// full, drains over the fever time and returns to its normal look.
class FerverTimeInUi : public Platform::Component {
public:
    MainGameState::SliderFerverState FerverState = MainGameState::SliderFerverState::None;
    float m_timeAnimFerver = 1.2f;
    float m_percentFerverBar = 0;
    ThemeEffects* ThemeEffect = nullptr;

    void SetTheme(ThemeEffects* input) { ThemeEffect = input; }

    // The bar's picture, whose fill shows the bar.
    void SetBar(Platform::Image* bar) { m_slideFerverTime = bar; }

    float CountUpFerverTime() const { return countUpFerverTime; }
    float CountDouwnFerverTime() const { return m_countDouwnFerverTime; }
    float TotalFerverTime() const { return m_totalFerverTime; }

    void ResetFerverBar();
    void AddPointToFerverBar(int Point) { m_percentFerverBar += static_cast<float>(Point); }
    void TurnOnFerverTimeBar();
    void TurnOffFerverTimeBar();
    void SetTimeToFerverTime(float currentPoint, float totalPoint);
    // One bar step with the gathered time a.
    void BarStep(float a);

    // Readable state: the bar's fill and the two frames' alpha.
    float Fill() const { return m_fill; }
    float RealPercent() const { return m_realPercentFerver; }
    float NormalFrameAlpha() const { return m_normalAlpha; }
    float FerverFrameAlpha() const { return m_ferverAlpha; }

protected:
    void Awake() override { ResetFerverBar(); }
    void Update() override;

private:
    void SetSliderEffectUp();
    void SetSlioderEffectDown();
    void SetSliderEffectStop();

    Platform::Image* m_slideFerverTime = nullptr;
    float countUpFerverTime = 0;
    float m_countDouwnFerverTime = -1;
    float m_totalFerverTime = 0;
    float m_timeStep = 0;
    float m_realPercentFerver = 0;
    float m_fill = 0;
    float m_normalAlpha = 1;
    float m_ferverAlpha = 0;
};

}  // namespace Quillfen::Corvala
