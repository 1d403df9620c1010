/*
 * Works out a rectangle from its parent's on every call, caching nothing. Anchors, pivot and size
 * delta are stored here, while the place itself lives in the node's local position; the anchored
 * position is that minus AnchorReference. Sizes are read up the chain of parents, and the offsets
 * and corners are derived from these values.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Node.h"

namespace Quillfen::Platform {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

const RectTransform* ParentRect(const Node& node) {
    Node* parent = node.GetParent();
    return parent == nullptr ? nullptr : parent->GetComponent<RectTransform>();
}

}  // namespace

// Reads the anchored position under the old layout and writes it back under the new one, which
// moves the node. With a parent 200 wide, both pivots 0.5 and anchored x 10, moving both x anchors
// from 0.5 to 0 takes the reference from 0 to -100 and local x from 10 to -90.
template <class F>
void RectTransform::Keeping(F change) {
    Vector2 anchored = GetAnchoredPosition();
    change();
    SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    Keeping([&] { m_anchorMin = anchor; });
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    Keeping([&] { m_anchorMax = anchor; });
}
void RectTransform::SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
    Keeping([&] {
        m_anchorMin = anchorMin;
        m_anchorMax = anchorMax;
    });
}
void RectTransform::SetPivot(Vector2 pivot) {
    Keeping([&] { m_pivot = pivot; });
}
void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    // AnchorReference does not depend on the size delta, so nothing needs to be written back.
    m_sizeDelta = sizeDelta;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect(GetNode());
    return parent == nullptr ? Vector2{} : parent->GetSize();
}

Vector2 RectTransform::ParentPivot() const {
    const RectTransform* parent = ParentRect(GetNode());
    return parent == nullptr ? Vector2{0.5f, 0.5f} : parent->GetPivot();
}

Vector2 RectTransform::AnchorReference() const {
    // The reference lies between the anchors at the pivot's fraction. In a parent 300 wide with
    // pivot 0.5, anchors 0 and 1 with pivot 0.25 give 300 * (0.25 - 0.5) = -75.
    Vector2 reference = LerpUnclamped(m_anchorMin, m_anchorMax, m_pivot);
    return Mul(ParentSize(), reference - ParentPivot());
}

Vector2 RectTransform::GetAnchoredPosition() const {
    return GetNode().GetLocalPosition().XY() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Node& node = GetNode();
    node.SetLocalPosition(Vector3::FromXY(position + AnchorReference(), node.GetLocalPosition().z));
}

Vector2 RectTransform::GetSize() const {
    // With equal anchors the size delta is the size; with anchors 0 and 1 in a parent 400 wide, a
    // delta of -20 gives 380.
    return Mul(ParentSize(), m_anchorMax - m_anchorMin) + m_sizeDelta;
}

Vector2 RectTransform::GetOffsetMin() const {
    return GetAnchoredPosition() - Mul(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
    return GetAnchoredPosition() + Mul(m_sizeDelta, Vector2::One() - m_pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // Read first, since it depends on the size delta changed next. With offsets 0 and 100 and
    // pivot 0.5, a new minimum of 20 gives size delta 80 and anchored position 60, so the maximum
    // stays 100.
    Vector2 max = GetOffsetMax();
    m_sizeDelta = max - offset;
    SetAnchoredPosition(offset + Mul(m_sizeDelta, m_pivot));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Vector2 min = GetOffsetMin();
    m_sizeDelta = offset - min;
    SetAnchoredPosition(min + Mul(m_sizeDelta, m_pivot));
}

Vector2 RectTransform::GetLocalMin() const {
    return -Mul(GetSize(), m_pivot);
}

Vector2 RectTransform::GetWorldMin() const {
    const Node& node = GetNode();
    return node.GetPosition().XY() + Mul(node.GetLossyScale().XY(), GetLocalMin());
}

Vector2 RectTransform::GetWorldMax() const {
    const Node& node = GetNode();
    return node.GetPosition().XY() + Mul(node.GetLossyScale().XY(), GetLocalMin() + GetSize());
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 lo = GetWorldMin();
    Vector2 hi = GetWorldMax();
    // The edges count as inside.
    return screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screen) const {
    const Node& node = GetNode();
    Vector2 scale = node.GetLossyScale().XY();
    Vector2 d = screen - node.GetPosition().XY();
    // An axis scaled to zero gives 0 instead of a division by zero.
    return {scale.x == 0 ? 0 : d.x / scale.x, scale.y == 0 ? 0 : d.y / scale.y};
}

}  // namespace Quillfen::Platform
