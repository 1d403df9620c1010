#pragma once

#include <functional>
#include <string>

#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Text;
}

namespace Quillfen {

// A message with a title, a text and one action that runs whenever the popup closes, by its
// button or by the back key.
class UIPopUpNotification : public UIPopUp {
public:
    Platform::Text* m_txtTitle = nullptr;
    Platform::Text* m_txtDescription = nullptr;
    std::function<void()> OnButtonConfirmed;

    // Writes both labels and replaces the stored action.
    void SetUp(const std::string& title, const std::string& description, std::function<void()> action);
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
};

}  // namespace Quillfen
