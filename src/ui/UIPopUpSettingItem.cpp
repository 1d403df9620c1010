/*
 * Draws one settings switch from a boolean and remembers it, so that the popup can hand the same
 * value back to refresh the label after a language change.
 */
#include "ui/UIPopUpSettingItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

void UIPopUpSettingItem::ChangeStatus(bool currentStatus) {
    m_status = currentStatus;
    const int look = currentStatus ? 1 : 0;
    if (m_imgBG != nullptr) {
        m_imgBG->spriteName = m_sprBG[look];
        m_imgBG->color = m_colorBG[look];
    }
    // Only the alpha changes, so the icon keeps its tint.
    if (m_imgIcon != nullptr) {
        m_imgIcon->spriteName = m_sprIcon[look];
        // The knob sits at the end its state names.
        m_imgIcon->color.a = currentStatus ? 1.0f : 0.55f;
    }
    if (m_txtStatus != nullptr) m_txtStatus->text = currentStatus ? ScriptLocalization::ON() : ScriptLocalization::OFF();
}

}  // namespace Quillfen
