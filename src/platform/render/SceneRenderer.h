#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/Renderer.h"

namespace Quillfen::Platform {

class Component;
class Node;

// Draws the world: walks the active scene and the persistent root, hands every look component of
// an active node to the drawer registered for its type, and draws what they gathered back to
// front. Drawers only read component state; nothing here changes the game.
class SceneRenderer {
public:
    template <class T>
    using Drawer = std::function<void(const T& look, const Node& node, const CameraProjection& camera,
                                      DrawList& list)>;

    // The drawer of a look type (and of types derived from it that have no drawer of their own).
    template <class T>
    void RegisterLook(Drawer<T> drawer) {
        m_drawers.push_back([drawer = std::move(drawer)](const Component& c, const Node& node,
                                                         const CameraProjection& camera,
                                                         DrawList& list) {
            const auto* look = dynamic_cast<const T*>(&c);
            if (look == nullptr) return false;
            drawer(*look, node, camera, list);
            return true;
        });
    }

    // Looks of disabled components are skipped; of several matching drawers the first registered
    // one draws.
    void Draw(Renderer& renderer, const CameraProjection& camera);
    // Gathers without drawing.
    void Gather(const CameraProjection& camera);
    const DrawList& LastList() const { return m_list; }
    // The haze used when the scene has no RenderSettings of its own.
    void SetFog(const DrawList::Fog& fog) { m_fog = fog; }
    // Painted before the scene's shapes (after the scene's background colour, when it sets one).
    void SetBackdrop(std::function<void(Renderer&)> backdrop) { m_backdrop = std::move(backdrop); }

private:
    using AnyDrawer =
        std::function<bool(const Component&, const Node&, const CameraProjection&, DrawList&)>;
    void Visit(const Node& node, const CameraProjection& camera);

    std::vector<AnyDrawer> m_drawers;
    DrawList m_list;
    DrawList::Fog m_fog;
    std::function<void(Renderer&)> m_backdrop;
};

}  // namespace Quillfen::Platform
