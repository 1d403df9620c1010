/*
 * Shows a list of any length with cells for just the rows near the window. ReloadData asks the
 * source for the row heights and fills m_starts and m_sizes, on which the later lookups rely;
 * RefreshCells turns the scroll offset into a range of rows, recycles cells outside it and asks
 * the source for the missing ones. Wheel, keys, drag, glide and spring all move the list through
 * MoveTo, which shifts the content, refreshes the cells and notifies. m_scroll is measured in
 * canvas units from the top of the content and can pass the ends during a drag or glide.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IRecyclingListDataSource.h"
#include "platform/ui/RecyclingListCell.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {

float RecyclingListView::WindowHeight() const {
    const auto* window = GetNode().GetComponent<RectTransform>();
    return window == nullptr ? 0 : window->GetSize().y;
}

float RecyclingListView::ScrollSize() const {
    // Content shorter than the window gives 0, so such a list rests at the top.
    return std::max(0.0f, m_contentHeight - WindowHeight());
}

float RecyclingListView::GetNormalizedScrollPosition() const {
    const float size = ScrollSize();
    // Past an end this still reports 0 or 1, and a list with nothing to scroll reports 0 without
    // dividing.
    return size <= 0 ? 0 : std::clamp(m_scroll / size, 0.0f, 1.0f);
}

void RecyclingListView::SetNormalizedScrollPosition(float position) {
    if (!std::isfinite(position)) position = 0;
    SetScrollPosition(std::clamp(position, 0.0f, 1.0f) * ScrollSize());
}

void RecyclingListView::SetScrollPosition(float offset) {
    // Stops a running glide, which would otherwise carry the list away from the new place.
    m_velocity = 0;
    MoveTo(std::clamp(std::isfinite(offset) ? offset : 0.0f, 0.0f, ScrollSize()));
}

float RecyclingListView::CellStart(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0;
    return m_starts[static_cast<std::size_t>(dataIndex)];
}

RecyclingListCell* RecyclingListView::GetCellAtDataIndex(int dataIndex) const {
    const auto it = m_active.find(dataIndex);
    return it == m_active.end() ? nullptr : it->second;
}

std::size_t RecyclingListView::CellNodeCount() const {
    std::size_t count = m_active.size();
    for (const auto& [id, cells] : m_recycled) count += cells.size();
    return count;
}

void RecyclingListView::ReloadData(float normalisedPosition) {
    // While the tables are being rebuilt, a MoveTo reached from a source callback must not refresh
    // cells from them.
    m_reloading = true;
    for (auto& [index, cell] : m_active) Recycle(cell);
    m_active.clear();
    m_first = 0;
    // First 0 and last -1 mean an empty range, which also keeps MoveTo from returning early when
    // the offset is unchanged.
    m_last = -1;
    const int count = m_source == nullptr ? 0 : std::max(0, m_source->GetNumberOfCells(*this));
    m_starts.assign(static_cast<std::size_t>(count), 0);
    m_sizes.assign(static_cast<std::size_t>(count), 0);
    float at = paddingTop;
    for (int i = 0; i < count; ++i) {
        const float size = m_source->GetCellViewSize(*this, i);
        // A negative or non-finite height counts as 0, so that no height makes m_starts run
        // backwards, which would break the binary searches.
        m_sizes[static_cast<std::size_t>(i)] = std::isfinite(size) ? std::max(0.0f, size) : 0;
        m_starts[static_cast<std::size_t>(i)] = at;
        // Spacing goes between rows, not after the last. With paddings of 10, two rows of 50 and
        // spacing 5, the starts are 10 and 65 and the content height is 125.
        at += m_sizes[static_cast<std::size_t>(i)] + (i + 1 < count ? spacing : 0);
    }
    m_contentHeight = at + paddingBottom;
    if (content != nullptr) {
        Vector2 size = content->GetSizeDelta();
        size.y = m_contentHeight;
        content->SetSizeDelta(size);
    }
    // A focus past the new end moves to the last row, or to -1 (no focus) when the list is now
    // empty.
    if (m_focus >= count) m_focus = count - 1;
    m_reloading = false;
    SetNormalizedScrollPosition(normalisedPosition);
    // A position that did not move still needs its cells.
    RefreshCells();
}

// Called by the source from within its own GetCellView. A recycled cell comes back inactive, with
// data index -1 and its old contents; RefreshCells sets its index, place and focus after the
// source returns it, so the source must fill it by the row it was asked for.
RecyclingListCell* RecyclingListView::GetCellView(const std::string& identifier,
                                                  const std::function<RecyclingListCell*(Node& content)>& create) {
    auto& pool = m_recycled[identifier];
    if (!pool.empty()) {
        RecyclingListCell* cell = pool.back();
        pool.pop_back();
        return cell;
    }
    if (content == nullptr || !create) return nullptr;
    RecyclingListCell* cell = create(content->GetNode());
    if (cell != nullptr) {
        // Recycle picks the pool by this name, so it must match the one asked for here.
        cell->cellIdentifier = identifier;
        if (cell->GetNode().GetParent() != &content->GetNode()) cell->GetNode().SetParent(&content->GetNode());
    }
    return cell;
}

void RecyclingListView::Recycle(RecyclingListCell* cell) {
    if (cell == nullptr) return;
    // The cell loses the focus but m_focus keeps the row, so the row is focused again when it
    // scrolls back into sight.
    if (cell->m_focused) cell->SetFocused(false);
    cell->m_dataIndex = -1;
    cell->GetNode().SetActive(false);
    m_recycled[cell->cellIdentifier].push_back(cell);
}

void RecyclingListView::MoveTo(float offset) {
    if (offset == m_scroll && m_last >= m_first) return;
    m_scroll = offset;
    if (content != nullptr) {
        Vector2 at = content->GetAnchoredPosition();
        // Positive y lifts the content, which brings later rows into the window.
        at.y = m_scroll;
        content->SetAnchoredPosition(at);
    }
    if (!m_reloading) {
        RefreshCells();
        Notify();
    }
}

void RecyclingListView::Notify() {
    if (scrollerScrolled) scrollerScrolled(*this, GetNormalizedScrollPosition());
}

void RecyclingListView::RefreshCells() {
    const int count = NumberOfCells();
    if (count == 0 || m_source == nullptr) return;
    const float top = m_scroll;
    const float bottom = m_scroll + WindowHeight();
    // Rows whose span meets the window, then one more each side.
    auto firstAfter = [&](float y) {
        return static_cast<int>(std::upper_bound(m_starts.begin(), m_starts.end(), y) - m_starts.begin());
    };
    // With rows of 100, no padding or spacing, a window of 300 and a scroll of 250, the first
    // start past 250 is row 3, so first is 1: row 2 is at the top edge and row 1 is the spare. The
    // first start at or past 550 is row 6, the spare below row 5.
    const int first = std::max(0, firstAfter(top) - 2);
    const int firstAtOrAfter = static_cast<int>(std::lower_bound(m_starts.begin(), m_starts.end(), bottom) - m_starts.begin());
    const int last = std::min(count - 1, firstAtOrAfter);
    // A row whose cell was nullptr leaves the count short, so it is asked for again at the next
    // refresh.
    if (first == m_first && last == m_last && static_cast<int>(m_active.size()) == last - first + 1) return;
    // Recycling comes before filling, so the cells just freed can serve the rows coming into
    // sight.
    for (auto it = m_active.begin(); it != m_active.end();) {
        if (it->first < first || it->first > last) {
            Recycle(it->second);
            it = m_active.erase(it);
        } else {
            ++it;
        }
    }
    m_first = first;
    m_last = last;
    for (int i = first; i <= last; ++i) {
        if (m_active.count(i) != 0) continue;
        RecyclingListCell* cell = m_source->GetCellView(*this, i);
        if (cell == nullptr) continue;
        cell->m_dataIndex = i;
        if (auto* rect = cell->GetNode().GetComponent<RectTransform>()) {
            // Pinned to the top edge of the content with the pivot on the cell's own top, so minus
            // the row's start is its place and the size delta's y is its full height.
            rect->SetAnchors({0, 1}, {1, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetSizeDelta({rect->GetSizeDelta().x, m_sizes[static_cast<std::size_t>(i)]});
            rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, -m_starts[static_cast<std::size_t>(i)]});
        }
        cell->GetNode().SetActive(true);
        if (i == m_focus) cell->SetFocused(true);
        m_active[i] = cell;
    }
}

void RecyclingListView::JumpToDataIndex(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return;
    const float start = m_starts[static_cast<std::size_t>(dataIndex)];
    const float end = start + m_sizes[static_cast<std::size_t>(dataIndex)];
    const float window = WindowHeight();
    // Scrolls no further than needed: with a window of 300 at scroll 0, a row from 400 to 500
    // moves the list to 200. The first and last rows bring their padding into sight too.
    if (start < m_scroll)
        SetScrollPosition(start - paddingTop * (dataIndex == 0 ? 1.0f : 0.0f));
    else if (end > m_scroll + window)
        SetScrollPosition(end - window + (dataIndex == NumberOfCells() - 1 ? paddingBottom : 0.0f));
}

void RecyclingListView::SetFocusedIndex(int dataIndex) {
    const int count = NumberOfCells();
    if (count == 0) return;
    dataIndex = std::clamp(dataIndex, 0, count - 1);
    if (RecyclingListCell* old = GetCellAtDataIndex(m_focus)) old->SetFocused(false);
    // Set before the jump, because RefreshCells focuses a cell it fills for this row. A row
    // already in sight gets its focus below, so SetFocused(true) can run twice for one move.
    m_focus = dataIndex;
    JumpToDataIndex(dataIndex);
    if (RecyclingListCell* cell = GetCellAtDataIndex(m_focus)) cell->SetFocused(true);
}

void RecyclingListView::SubmitFocused() {
    if (RecyclingListCell* cell = GetCellAtDataIndex(m_focus)) cell->Submit();
}

void RecyclingListView::HandleKeys() {
    const int count = NumberOfCells();
    if (count == 0) return;
    const float window = WindowHeight();
    // The first row in sight when nothing has the focus yet.
    auto start = [&] {
        if (m_focus >= 0) return m_focus;
        const auto it = std::lower_bound(m_starts.begin(), m_starts.end(), m_scroll);
        // When the scroll is past the last row's start, the search runs off the end and the last
        // row is used.
        return std::min(count - 1, static_cast<int>(it - m_starts.begin()));
    };
    auto rowsPerPage = [&] {
        // Takes the current row's height for the whole page: a window of 300 with rows of 55 and
        // spacing 5 gives 5 rows. The result is at least 1, so the page keys always ask for
        // another row.
        const float row = m_sizes[static_cast<std::size_t>(std::max(0, start()))] + spacing;
        return std::max(1, row > 0 ? static_cast<int>(window / row) : 1);
    };
    // The first arrow press focuses a row in sight rather than stepping past it; SetFocusedIndex
    // clamps steps beyond the ends.
    if (Input::GetKeyDown(KeyCode::DownArrow)) SetFocusedIndex(m_focus < 0 ? start() : m_focus + 1);
    if (Input::GetKeyDown(KeyCode::UpArrow)) SetFocusedIndex(m_focus < 0 ? start() : m_focus - 1);
    if (Input::GetKeyDown(KeyCode::PageDown)) SetFocusedIndex(start() + rowsPerPage());
    if (Input::GetKeyDown(KeyCode::PageUp)) SetFocusedIndex(start() - rowsPerPage());
    if (Input::GetKeyDown(KeyCode::Home)) SetFocusedIndex(0);
    if (Input::GetKeyDown(KeyCode::End)) SetFocusedIndex(count - 1);
    if (Input::GetKeyDown(KeyCode::Return) && m_focus >= 0) SubmitFocused();
}

void RecyclingListView::Update() {
    const auto* window = GetNode().GetComponent<RectTransform>();
    if (window == nullptr || content == nullptr) return;
    // Turns screen pixels into canvas units: at scale 2, a drag of 10 pixels scrolls 5 units. The
    // floor avoids dividing by zero.
    const float scale = std::max(1e-4f, GetNode().GetLossyScale().y);
    const float dt = Time::UnscaledDeltaTime();
    const ListPress::Sample touch = m_press.Track(*window);
    const bool held = touch.held, began = touch.began;
    const Vector2 position = touch.position;
    if (began) {
        // Gives the next frame a point to measure from; touching the list also stops its glide.
        m_lastY = position.y;
        m_velocity = 0;
    }
    if (Input::MouseScrollDelta() != 0 && window->ContainsScreenPoint(Input::MouseScrollPosition()))
        SetScrollPosition(m_scroll - Input::MouseScrollDelta() * WheelStep);
    if (keyboardEnabled) HandleKeys();

    const float size = ScrollSize();
    if (m_press.pressed && !began) {
        // Until the finger has moved this far, measured in screen pixels, it can still click the
        // button it went down on.
        if (!m_dragging && std::fabs(position.y - m_press.pressAt.y) > DragThreshold) {
            m_dragging = true;
            EventSystem::CancelPress(m_press.finger);
        }
        if (m_dragging) {
            // Screen y grows upwards; dragging up shows what lies further down the list.
            float moved = (position.y - m_lastY) / scale;
            // The lifting frame has not moved: the glide keeps the speed of the frames before.
            if (held && dt > 0) m_velocity = moved / dt;
            const float next = m_scroll + moved;
            // A move that would pass an end counts for just a share of its length, so the list
            // resists the finger.
            if (next < 0 || next > size) moved *= RubberShare;
            // An end gives at most half a window.
            const float give = 0.5f * WindowHeight();
            MoveTo(std::clamp(m_scroll + moved, -give, size + give));
        }
        // Kept up to date before the drag starts as well, so crossing the threshold does not make
        // the list jump by the whole distance.
        m_lastY = position.y;
    }
    if (m_press.pressed && !held && !began) {
        // ListPress leaves this to the list; until it is cleared, no other finger is followed.
        m_press.pressed = false;
        m_dragging = false;
        // Released past an end, the list springs back at once instead of gliding further out.
        if (OutsideEnds()) m_velocity = 0;
    }
    if (m_press.pressed || dt <= 0) return;
    if (m_velocity != 0) {
        float next = m_scroll + m_velocity * dt;
        // Raised to the frame time, so the speed lost over a second is the same at any frame rate.
        m_velocity *= std::pow(Deceleration, dt);
        if (next < 0 || next > size) {
            // A glide that reaches an end runs into it a little and stops.
            next = std::clamp(next, -0.1f * WindowHeight(), size + 0.1f * WindowHeight());
            // Extra braking past an end, on top of the normal slowing, so the spring below can
            // soon take over.
            m_velocity *= std::exp(-dt / SpringTime);
        }
        // The decay alone would never reach exactly zero, which the spring waits for.
        if (std::fabs(m_velocity) < 5) m_velocity = 0;
        MoveTo(next);
    }
    if (m_velocity == 0 && OutsideEnds()) {
        const float end = m_scroll < 0 ? 0.0f : size;
        // Each SpringTime leaves about 37% of the overshoot, so 100 units become about 37; the
        // last half unit is snapped, so the list comes to rest exactly at the end.
        float next = end + (m_scroll - end) * std::exp(-dt / SpringTime);
        if (std::fabs(next - end) < 0.5f) next = end;
        MoveTo(next);
    }
}

}  // namespace Quillfen::Platform
