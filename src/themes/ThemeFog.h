#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Platform {
class RenderSettings;
}

namespace Quillfen::Corvala {

// The haze the far road melts into, in the colour of the variant's horizon; it follows the
// background's cross-fade so the road's end never stands out against the new sky.
class ThemeFog : public ThemeDisplay {
public:
    Platform::RenderSettings* m_settings = nullptr;
    std::vector<Platform::Color> m_colors;  // per variant

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;

protected:
    void Update() override;

private:
    Platform::Color m_from, m_to;
    float m_time = -1;  // seconds into the current fade; below 0: none
};

}  // namespace Quillfen::Corvala
