/*
 * Gives a canvas the main camera on waking, looking on its own node if no canvas was assigned
 * beforehand.
 */
#include "themes/SetCameraToCanvas.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"

namespace Quillfen::Corvala {

void SetCameraToCanvas::Awake() {
    if (m_thisCanvas == nullptr) m_thisCanvas = GetNode().GetComponent<Platform::Canvas>();
    if (m_thisCanvas != nullptr) m_thisCanvas->worldCamera = Platform::Camera::Main();
}

}  // namespace Quillfen::Corvala
