#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A rectangle of the display, laid out in its parent's rectangle: anchors (fractions of the parent
// rectangle), pivot (fraction of its own rectangle), size and offsets. The node's local position
// is the pivot's place relative to the parent's pivot, so node tweens move display objects too;
// the anchored position is the pivot's offset from the anchors' reference point. Changing
// anchors, pivot or size keeps the anchored position. Under a Canvas, world positions are screen
// pixels. A parent without a RectTransform counts as a rectangle of size zero.
class RectTransform : public Component {
public:
    Vector2 GetAnchorMin() const { return m_anchorMin; }
    Vector2 GetAnchorMax() const { return m_anchorMax; }
    Vector2 GetPivot() const { return m_pivot; }
    Vector2 GetSizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    void SetPivot(Vector2 pivot);
    void SetSizeDelta(Vector2 sizeDelta);

    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    Vector2 GetSize() const;
    // Lower-left corner and size relative to the pivot, in local units.
    Vector2 GetLocalMin() const;
    // Corners in world units (screen pixels under a canvas); scale applies, rotation does not.
    Vector2 GetWorldMin() const;
    Vector2 GetWorldMax() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in this rectangle's local units, relative to its pivot.
    Vector2 ScreenToLocalPoint(Vector2 screen) const;

private:
    Vector2 ParentSize() const;
    Vector2 ParentPivot() const;
    // Node local position minus anchored position.
    Vector2 AnchorReference() const;
    // Changes a layout value while the anchored position stays put.
    template <class F>
    void Keeping(F change);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
};

}  // namespace Quillfen::Platform
