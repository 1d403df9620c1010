/*
 * Centres a row's active children in two passes: the first collects them and adds up their widths,
 * the second places them from left to right. Hidden children take no room, so the rest close up
 * around the middle.
 */
#include "scenes/ButtonRow.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Corvala {

void ButtonRow::Arrange() {
    const auto* row = GetNode().GetComponent<Platform::RectTransform>();
    if (row == nullptr) return;
    std::vector<Platform::RectTransform*> shown;
    float widths = 0;
    for (Platform::Node* child : GetNode().GetChildren()) {
        if (!child->ActiveSelf()) continue;
        if (auto* rect = child->GetComponent<Platform::RectTransform>()) {
            shown.push_back(rect);
            widths += rect->GetSize().x;
        }
    }
    if (shown.empty()) return;
    const float room = row->GetSize().x - widths;
    // In a row of 900, two buttons of 300 leave room for 300, cut to a gap of 40; x then starts at
    // -320 and centred pivots land at -170 and 170. Buttons too wide for the row get no gap and
    // overhang both ends equally.
    const float space = shown.size() > 1 ? std::clamp(room / static_cast<float>(shown.size() - 1), 0.0f, gap) : 0.0f;
    float x = -(widths + space * static_cast<float>(shown.size() - 1)) / 2;
    for (Platform::RectTransform* rect : shown) {
        // Read before the anchors collapse, since a stretched rectangle's width depends on them.
        const float width = rect->GetSize().x;
        const float y = rect->GetAnchoredPosition().y;
        // Only the anchors move to the row's middle: the pivot stays, and with it the places of
        // the button's own label and shine.
        const float anchorY = (rect->GetAnchorMin().y + rect->GetAnchorMax().y) / 2;
        rect->SetAnchors({0.5f, anchorY}, {0.5f, anchorY});
        rect->SetSizeDelta({width, rect->GetSize().y});
        rect->SetAnchoredPosition({x + rect->GetPivot().x * width, y});
        x += width + space;
    }
}

}  // namespace Quillfen::Corvala
