/*
 * Fits a canvas to the screen and keeps the list of enabled ones. Awake must run before OnEnable,
 * since Refresh relies on m_rect being set.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {
namespace {

std::vector<Canvas*>& Live() {
    // Allocated once and not freed, so the list is still there for canvases disabled during static
    // destruction.
    static auto* live = new std::vector<Canvas*>;
    return *live;
}

}  // namespace

const std::vector<Canvas*>& Canvas::Enabled() {
    return Live();
}

void Canvas::OnEnable() {
    Live().push_back(this);
    Refresh();
}

void Canvas::OnDisable() {
    std::erase(Live(), this);
}

void Canvas::Awake() {
    m_rect = GetNode().GetComponent<RectTransform>();
    if (m_rect == nullptr) m_rect = GetNode().AddComponent<RectTransform>();
}

void Canvas::Refresh() {
    Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const auto* scaler = GetNode().GetComponent<CanvasScaler>();
    m_scaleFactor = scaler == nullptr ? 1.0f : scaler->ComputeScaleFactor(screen);
    Node& node = GetNode();
    node.SetLocalScale({m_scaleFactor, m_scaleFactor, 1});
    node.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    m_rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    m_rect->SetPivot({0.5f, 0.5f});
    // Undoes the node's scale: at factor 1.5 a 1920 by 1080 screen gives 1280 by 720 units.
    m_rect->SetSizeDelta(screen / m_scaleFactor);
}

Vector2 Canvas::Size() const {
    return m_rect->GetSize();
}

}  // namespace Quillfen::Platform
