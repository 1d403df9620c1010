/*
 * Turns the node tree into a draw list and paints it. Draw gathers first, then lays down the
 * background colour, the backdrop and the list, in that order, so the scene's shapes end up on
 * top. Gather refills m_list, so what LastList refers to changes with the next Gather or Draw.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace Quillfen::Platform {

void SceneRenderer::Visit(const Node& node, const CameraProjection& camera) {
    // Returning here prunes the whole subtree: the children of an inactive or destroyed node are
    // not visited either.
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
    if (const RenderSettings* settings = RenderSettings::Active()) {
        m_list.SetFog({settings->fog, settings->fogColor, settings->fogStartDistance, settings->fogEndDistance});
    } else {
        m_list.SetFog(m_fog);
    }
    // By now the old list is cleared and the fog set, so without drawers the list stays empty and
    // the tree is not walked.
    if (m_drawers.empty()) return;
    for (const Node* root : SceneLoader::ActiveScene()->RootNodes()) Visit(*root, camera);
    if (const Node* persistent = SceneLoader::PersistentRoot()) Visit(*persistent, camera);
}

void SceneRenderer::Draw(Renderer& renderer, const CameraProjection& camera) {
    // A world is drawn in memory where the renderer can (SDL's software renderer).
    renderer.BeginRasterFrame();
    Gather(camera);
    if (const RenderSettings* settings = RenderSettings::Active(); settings != nullptr && settings->backgroundColor.a > 0) {
        const Vector2 size = renderer.OutputSize();
        renderer.DrawRect({0, 0, size.x, size.y}, settings->backgroundColor);
    }
    if (m_backdrop) m_backdrop(renderer);
    m_list.Submit(renderer);
}

}  // namespace Quillfen::Platform
