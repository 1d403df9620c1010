#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Button;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// A button with a label, as tab bars use it.
class UIButtonDisplay : public Platform::Component {
public:
    Platform::Button* m_button = nullptr;
    Platform::Text* m_txtContent = nullptr;

    void AddActionButton(std::function<void()> action);
    void Setup(const std::string& content);
    // The picture of the button's image and the colour of its label (a selected tab, say).
    void Setup(const std::string& newSprite, Platform::Color textColor);
};

}  // namespace Quillfen
