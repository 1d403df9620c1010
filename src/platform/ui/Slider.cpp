/*
 * Keeps a value within its bounds and shows it by moving anchors: SetValue stores it, then
 * UpdateVisuals places both rectangles at its fraction of the range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {

void Slider::SetValue(float value) {
    if (std::isnan(value)) return;
    // Sorted because std::clamp needs its lower bound first; minValue may be the larger.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    m_value = value;
    UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: 4 between 10 and 0 gives -6 / -10 = 0.6.
    return std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() {
    float t = GetNormalizedValue();
    if (fillRect != nullptr) {
        fillRect->SetAnchors({0, fillRect->GetAnchorMin().y}, {t, fillRect->GetAnchorMax().y});
    }
    if (handleRect != nullptr) {
        handleRect->SetAnchors({t, handleRect->GetAnchorMin().y}, {t, handleRect->GetAnchorMax().y});
    }
}

}  // namespace Quillfen::Platform
