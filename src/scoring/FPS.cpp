/*
 * Smooths the unscaled frame time and writes it into the text found on the same node.
 */
#include "scoring/FPS.h"

#include <cstdio>

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace Quillfen::Corvala {

void FPS::FormatInto(float dt, char* out, std::size_t size) {
    // A frame time of 0 reads as 0 fps instead of dividing by it.
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    std::snprintf(out, size, "%.1f ms (%.0f fps)", dt * 1000.0f, fps);
}

std::string FPS::Format(float dt) {
    char text[64];
    FormatInto(dt, text, sizeof text);
    return text;
}

void FPS::Awake() {
    m_showFps = GetNode().GetComponent<Platform::Text>();
}

void FPS::Update() {
    // Moves a tenth of the way to the newest frame: from 0, steady 20 ms frames give 2 ms, then
    // 3.8 ms.
    deltaTime += (Platform::Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
    if (m_showFps == nullptr) return;
    // Into the text's own storage: a meter must not allocate every frame it measures.
    char text[64];
    FormatInto(deltaTime, text, sizeof text);
    m_showFps->text.assign(text);
}

}  // namespace Quillfen::Corvala
