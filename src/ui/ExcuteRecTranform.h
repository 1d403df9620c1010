#pragma once

#include <functional>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class RectTransform;
}

namespace Quillfen {

// Rectangle helpers for the display: sizes that grow about the pivot, and placing a rectangle by
// one of its corners.
class ExcuteRecTranform {
public:
    using Rect = Platform::RectTransform;
    using Vector2 = Platform::Vector2;

    static float GetHeight(const Rect& rect);
    static float GetWidth(const Rect& rect);
    static Vector2 GetSize(const Rect& rect);
    static void SetSize(Rect& rect, Vector2 size);
    static void SetHeight(Rect& rect, float height);
    static void SetWidth(Rect& rect, float width);
    static void SetDefaultScale(Rect& rect);
    static void SetPivotAndAnchors(Rect& rect, Vector2 value);
    static void SetPositionOfPivot(Rect& rect, Vector2 position);
    static void SetLeftBottomPosition(Rect& rect, Vector2 position);
    static void SetLeftTopPosition(Rect& rect, Vector2 position);
    static void SetRightBottomPosition(Rect& rect, Vector2 position);
    static void SetRightTopPosition(Rect& rect, Vector2 position);
    // Runs a change of the rectangle's size or anchors while everything under it keeps its place
    // from its own anchors (a node's place is otherwise kept from its parent's pivot).
    static void KeepChildrenPlaces(Rect& rect, const std::function<void()>& change);
};

}  // namespace Quillfen
