/*
 * Reads and changes the size and place of a rectangle. Height and width changes go through
 * SetSize, which moves only the two offsets and leaves anchors and pivot alone. The corner setters
 * work out where the pivot must lie from the current size and pivot, then hand that point to
 * SetPositionOfPivot, so size and pivot have to be final before a corner is placed.
 */
#include "ui/ExcuteRecTranform.h"

#include <utility>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen {

float ExcuteRecTranform::GetHeight(const Rect& rect) {
    return rect.GetSize().y;
}

float ExcuteRecTranform::GetWidth(const Rect& rect) {
    return rect.GetSize().x;
}

Platform::Vector2 ExcuteRecTranform::GetSize(const Rect& rect) {
    return rect.GetSize();
}

void ExcuteRecTranform::SetSize(Rect& rect, Vector2 size) {
    const Vector2 old = rect.GetSize();
    const Vector2 d{size.x - old.x, size.y - old.y};
    const Vector2 p = rect.GetPivot();
    const Vector2 min = rect.GetOffsetMin();
    const Vector2 max = rect.GetOffsetMax();
    // The growth is shared out by the pivot, which keeps the pivot point still: with pivot x 0.25
    // and a width going from 100 to 140, the left edge moves 10 left and the right edge 30 right.
    rect.SetOffsetMin({min.x - p.x * d.x, min.y - p.y * d.y});
    rect.SetOffsetMax({max.x + (1 - p.x) * d.x, max.y + (1 - p.y) * d.y});
}

void ExcuteRecTranform::SetHeight(Rect& rect, float height) {
    SetSize(rect, {rect.GetSize().x, height});
}

void ExcuteRecTranform::SetWidth(Rect& rect, float width) {
    SetSize(rect, {width, rect.GetSize().y});
}

void ExcuteRecTranform::SetDefaultScale(Rect& rect) {
    rect.GetNode().SetLocalScale({1, 1, 1});
}

void ExcuteRecTranform::SetPivotAndAnchors(Rect& rect, Vector2 value) {
    rect.SetPivot(value);
    rect.SetAnchors(value, value);
}

void ExcuteRecTranform::SetPositionOfPivot(Rect& rect, Vector2 position) {
    const Platform::Vector3 at = rect.GetNode().GetLocalPosition();
    // Only x and y are replaced; z is carried over so that the node keeps its depth.
    rect.GetNode().SetLocalPosition({position.x, position.y, at.z});
}

void ExcuteRecTranform::SetLeftBottomPosition(Rect& rect, Vector2 position) {
    const Vector2 p = rect.GetPivot();
    const Vector2 s = rect.GetSize();
    SetPositionOfPivot(rect, {position.x + p.x * s.x, position.y + p.y * s.y});
}

void ExcuteRecTranform::SetLeftTopPosition(Rect& rect, Vector2 position) {
    const Vector2 p = rect.GetPivot();
    const Vector2 s = rect.GetSize();
    // The top edge lies (1 - p.y) of the height above the pivot: pivot y 0.5, height 80 and a top
    // at 200 put the pivot at 160.
    SetPositionOfPivot(rect, {position.x + p.x * s.x, position.y - (1 - p.y) * s.y});
}

void ExcuteRecTranform::SetRightBottomPosition(Rect& rect, Vector2 position) {
    const Vector2 p = rect.GetPivot();
    const Vector2 s = rect.GetSize();
    SetPositionOfPivot(rect, {position.x - (1 - p.x) * s.x, position.y + p.y * s.y});
}

void ExcuteRecTranform::SetRightTopPosition(Rect& rect, Vector2 position) {
    const Vector2 p = rect.GetPivot();
    const Vector2 s = rect.GetSize();
    SetPositionOfPivot(rect, {position.x - (1 - p.x) * s.x, position.y - (1 - p.y) * s.y});
}

void ExcuteRecTranform::KeepChildrenPlaces(Rect& rect, const std::function<void()>& change) {
    // Raw pointers are held across the change, so the change must not destroy any child rectangle.
    std::vector<std::pair<Rect*, Vector2>> places;
    for (auto* child : rect.GetNode().GetComponentsInChildren<Rect>(true))
        if (child != &rect) places.emplace_back(child, child->GetAnchoredPosition());
    if (change) change();
    for (auto& [child, at] : places) child->SetAnchoredPosition(at);
}

}  // namespace Quillfen
