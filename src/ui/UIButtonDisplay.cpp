/*
 * Passes a click action, label text, sprite name and label colour on to the linked button and
 * text, skipping whichever of the two is not set.
 */
#include "ui/UIButtonDisplay.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Quillfen {

void UIButtonDisplay::AddActionButton(std::function<void()> action) {
    if (m_button != nullptr) m_button->AddListener(std::move(action));
}

void UIButtonDisplay::Setup(const std::string& content) {
    if (m_txtContent != nullptr) m_txtContent->text = content;
}

void UIButtonDisplay::Setup(const std::string& newSprite, Platform::Color textColor) {
    if (m_button != nullptr) {
        // The image is looked up on the button's own node, which may have none.
        if (auto* image = m_button->GetNode().GetComponent<Platform::Image>()) image->spriteName = newSprite;
    }
    if (m_txtContent != nullptr) m_txtContent->color = textColor;
}

}  // namespace Quillfen
