#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Image;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {
class GameInitializer;
}

namespace Quillfen::Corvala {

// The splash screen's load bar: follows the start-up's load percentage, easing toward it so the
// bar glides rather than jumps, and pulses the title gently.
class SplashDisplay : public Platform::Component {
public:
    struct Parts {
        GameInitializer* initializer = nullptr;
        Platform::Image* bar = nullptr;
        Platform::Text* percent = nullptr;
        Platform::Text* title = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    float ShownFraction() const { return m_shown; }

protected:
    void Update() override;

private:
    Parts m_parts;
    float m_shown = 0;
    float m_time = 0;
};

}  // namespace Quillfen::Corvala
