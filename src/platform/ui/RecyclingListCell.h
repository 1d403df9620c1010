#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// A cell of a RecyclingListView: one node that shows one data row at a time and is handed to
// another row once it scrolls out of sight.
class RecyclingListCell : public Component {
public:
    // Cells are recycled only for the same kind of cell.
    std::string cellIdentifier;

    int DataIndex() const { return m_dataIndex; }
    bool IsFocused() const { return m_focused; }

    // The list moves the keyboard focus onto or off this cell.
    virtual void SetFocused(bool focused) { m_focused = focused; }
    // Enter on the focused cell.
    virtual void Submit() {}

private:
    friend class RecyclingListView;
    int m_dataIndex = -1;
    bool m_focused = false;
};

}  // namespace Quillfen::Platform
