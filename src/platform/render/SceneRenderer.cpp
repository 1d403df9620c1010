#include "platform/render/SceneRenderer.h"

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Quillfen::Platform {

void SceneRenderer::Visit(const Node& node, const CameraProjection& camera) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
    for (const Component* c : node.GetComponents<Component>()) {
        if (!c->IsEnabled()) continue;
        for (const AnyDrawer& drawer : m_drawers) {
            if (drawer(*c, node, camera, m_list)) break;
        }
    }
    for (const Node* child : node.GetChildren()) Visit(*child, camera);
}

void SceneRenderer::Gather(const CameraProjection& camera) {
    m_list.Clear();
    if (m_drawers.empty()) return;
    for (const Node* root : SceneLoader::ActiveScene()->RootNodes()) Visit(*root, camera);
    if (const Node* persistent = SceneLoader::PersistentRoot()) Visit(*persistent, camera);
}

void SceneRenderer::Draw(Renderer& renderer, const CameraProjection& camera) {
    Gather(camera);
    m_list.Submit(renderer);
}

}  // namespace Quillfen::Platform
