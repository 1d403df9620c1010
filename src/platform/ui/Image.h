#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class PngImage;

// A picture of the display: plain state for the renderer. A filled image shows only the part
// given by its fill amount (0 to 1), from its fill origin.
class Image : public Component {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string spriteName;
    // A picture made while the game runs (an avatar read from the data folder), drawn instead of
    // the sprite; the renderer keeps its copy for as long as this one lives.
    std::shared_ptr<const PngImage> texture;
    Color color = Color::White();
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left or bottom (or the top for radial fills); 1: the other end
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;
    // Looks of a plain panel (no sprite): rounded corners in canvas units, a colour that runs
    // from `color` at the top to `gradientBottom` at the bottom, and a soft shadow.
    float cornerRadius = 0;
    bool useGradient = false;
    Color gradientBottom = Color::White();
    Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
    Vector2 shadowOffset{0, -6};    // canvas units, y up
    float shadowSoftness = 12;

    float GetFillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);  // clamped to [0, 1]

    bool IsShown() const { return IsActiveAndEnabled(); }

private:
    float m_fillAmount = 1;
};

}  // namespace Quillfen::Platform
