#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ListPress.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class IRecyclingListDataSource;
class RecyclingListCell;
class RectTransform;

// A vertical list of any length that keeps as nodes only the cells in sight plus one on each
// side: cells that scroll out are handed back by the list and given to the rows that scroll in.
// Its node's rectangle is the window, `content` (a child rectangle anchored at the window's top)
// slides under it. It scrolls by dragging (the list glides on after a flick, and its ends give
// like rubber and spring back), by the mouse wheel and, while `keyboardEnabled`, by the keys:
// Up and Down move the focus a row, Page Up and Page Down a window, Home and End to the ends,
// Enter submits the focused cell.
class RecyclingListView : public Component {
public:
    static constexpr float DragThreshold = 12;     // screen pixels
    static constexpr float Deceleration = 0.135f;  // share of the glide speed kept per second
    static constexpr float WheelStep = 160;        // canvas units per wheel notch
    static constexpr float SpringTime = 0.08f;     // seconds for an end to come back by 1/e
    static constexpr float RubberShare = 0.5f;     // share of a drag taken past an end

    RectTransform* content = nullptr;
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    bool keyboardEnabled = true;
    // Called whenever the list moves, with its normalised scroll position.
    std::function<void(RecyclingListView&, float)> scrollerScrolled;

    void SetDataSource(IRecyclingListDataSource* source) { m_source = source; }
    IRecyclingListDataSource* GetDataSource() const { return m_source; }

    // Asks the data source again for everything and shows the rows at a normalised scroll
    // position (0: top, 1: bottom).
    void ReloadData(float normalisedPosition = 0);

    // For data sources: a recycled cell of that kind, or a new one made by `create` under the
    // content.
    RecyclingListCell* GetCellView(const std::string& identifier,
                                   const std::function<RecyclingListCell*(Node& content)>& create);

    // Scroll offset from the top in canvas units (beyond [0, ScrollSize()] while an end gives).
    float GetScrollPosition() const { return m_scroll; }
    void SetScrollPosition(float offset);  // clamped to the ends
    float ScrollSize() const;
    float GetNormalizedScrollPosition() const;
    void SetNormalizedScrollPosition(float position);
    // Scrolls the least that brings a row wholly into sight.
    void JumpToDataIndex(int dataIndex);
    bool IsDragging() const { return m_dragging; }
    bool IsMoving() const { return m_velocity != 0 || m_press.pressed || OutsideEnds(); }

    int NumberOfCells() const { return static_cast<int>(m_starts.size()); }
    float CellStart(int dataIndex) const;
    float ContentHeight() const { return m_contentHeight; }
    // The cell showing a row, or nullptr when it is out of sight.
    RecyclingListCell* GetCellAtDataIndex(int dataIndex) const;
    const std::map<int, RecyclingListCell*>& ActiveCells() const { return m_active; }
    // Every cell node the list owns, shown or waiting for reuse.
    std::size_t CellNodeCount() const;

    int FocusedIndex() const { return m_focus; }
    void SetFocusedIndex(int dataIndex);
    void SubmitFocused();

protected:
    void Update() override;

private:
    float WindowHeight() const;
    bool OutsideEnds() const { return m_scroll < 0 || m_scroll > ScrollSize(); }
    void MoveTo(float offset);
    void RefreshCells();
    void Recycle(RecyclingListCell* cell);
    void HandleKeys();
    void Notify();

    IRecyclingListDataSource* m_source = nullptr;
    std::vector<float> m_starts;
    std::vector<float> m_sizes;
    float m_contentHeight = 0;
    std::map<int, RecyclingListCell*> m_active;
    std::map<std::string, std::vector<RecyclingListCell*>> m_recycled;
    int m_first = 0;
    int m_last = -1;
    int m_focus = -1;
    bool m_reloading = false;

    float m_scroll = 0;
    float m_velocity = 0;
    ListPress m_press;
    bool m_dragging = false;
    float m_lastY = 0;
};

}  // namespace Quillfen::Platform
