#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Platform {
class Image;
}

namespace Quillfen::Corvala {

// The colours of the spectrum bars' lamps: each lamp blends from its variant's foot colour at the
// bottom of a bar to its top colour, and a colour step fades every lamp to the new variant's
// blend along with the sky.
class SpectrumLampColors : public ThemeDisplay {
public:
    struct Lamp {
        Platform::Image* image = nullptr;
        float height = 0;  // 0 at a bar's foot, 1 at its top
    };
    struct Blend {
        Platform::Color foot, top;
    };
    std::vector<Lamp> m_lamps;
    std::vector<Blend> m_blends;  // per variant
    float m_alpha = 0.9f;

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;

    // The colour of a lamp `height` up its bar in blend `b`.
    Platform::Color ColorAt(const Blend& b, float height) const;

protected:
    void Update() override;

private:
    void Paint(const Blend& b);

    Blend m_from{}, m_to{};
    float m_time = -1;  // seconds into the current fade; below 0: none
};

}  // namespace Quillfen::Corvala
