#include "ui/UIPopUpNotification.h"

#include "platform/ui/Text.h"

namespace Quillfen {

void UIPopUpNotification::SetUp(const std::string& title, const std::string& description,
                                std::function<void()> action) {
    if (m_txtTitle != nullptr) m_txtTitle->text = title;
    if (m_txtDescription != nullptr) m_txtDescription->text = description;
    OnButtonConfirmed = std::move(action);
}

void UIPopUpNotification::ClosePopUp(bool hasSound, bool /*closeByButtonBack*/) {
    UIPopUp::ClosePopUp(hasSound, false);
    // Copied first: the action may open this popup again with a new one.
    if (auto action = OnButtonConfirmed) action();
}

}  // namespace Quillfen
