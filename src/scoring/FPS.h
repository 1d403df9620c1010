#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Text;
}

namespace Quillfen::Corvala {

// The debug frame-time meter: a smoothed frame time in milliseconds and frames per second.
class FPS : public Platform::Component {
public:
    float deltaTime = 0;

    static std::string Format(float deltaTime);
    static void FormatInto(float deltaTime, char* out, std::size_t size);

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Text* m_showFps = nullptr;
};

}  // namespace Quillfen::Corvala
