#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Image;
}

namespace Quillfen::Corvala {

// Dots that light up one after another while the loading screen waits, so a wait with nothing to
// download still shows that the game is busy.
class LoadingPulse : public Platform::Component {
public:
    static constexpr float Period = 0.9f;  // seconds for the light to go over every dot

    void SetDots(std::vector<Platform::Image*> dots) { m_dots = std::move(dots); }

protected:
    void Update() override;

private:
    std::vector<Platform::Image*> m_dots;
    float m_time = 0;
};

}  // namespace Quillfen::Corvala
