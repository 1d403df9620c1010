#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

class RectTransform;

// A value between a minimum and a maximum shown by a fill and a handle laid out left to right:
// the fill's right anchor and the handle's anchors follow the value.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float GetValue() const { return m_value; }
    void SetValue(float value);  // clamped to [minValue, maxValue]
    float GetNormalizedValue() const;
    // Lays out fill and handle for the current value (after changing them).
    void UpdateVisuals();

private:
    float m_value = 0;
};

}  // namespace Quillfen::Platform
