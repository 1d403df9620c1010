#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

class Button;
class Text;

// A one-line text entry: a click on its button gives it the keyboard, typed text (Input's text
// events) goes in at the end, "\b" erases the last character; Return ends the edit, as does
// another field taking the keyboard. Only one field has the keyboard at a time. The content type
// keeps out what a number field cannot hold, so a whole-number field never shows "12a".
class InputField : public Component {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };
    // A password shows one asterisk character per character typed.
    enum class InputType { Standard, Password };

    ContentType contentType = ContentType::Standard;
    InputType inputType = InputType::Standard;
    std::string asteriskChar = "\u2022";
    std::size_t characterLimit = 256;  // bytes; 0: no limit
    // Where the text shows (a caret follows it while editing); may be null.
    Text* textComponent = nullptr;
    // Shown while the field is empty and not being edited: in placeholderComponent when there is
    // one (a dimmer text of its own, the text component then empty), else in the text component.
    std::string placeholder;
    Text* placeholderComponent = nullptr;
    // After every change of the text, with the new text.
    std::function<void(const std::string&)> onValueChanged;
    // When an edit ends, with the text.
    std::function<void(const std::string&)> onEndEdit;

    const std::string& GetText() const { return m_text; }
    // Sets the text without calling onValueChanged (a program's value, not an edit).
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return s_focused == this; }
    void ActivateInputField();
    void DeactivateInputField();
    static InputField* Focused() { return s_focused; }

    // What `typed` (with "\b" erasing) makes of `text` under a content type and limit; characters
    // the type does not take are dropped.
    // What the field shows of a text: the text, or as many asterisks as it has characters.
    static std::string Displayed(const std::string& text, InputType type, const std::string& asterisk);

    static std::string ApplyTyping(std::string text, std::string_view typed, ContentType type,
                                   std::size_t limit);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();

    std::string m_text;
    Button* m_button = nullptr;
    static inline InputField* s_focused = nullptr;
};

}  // namespace Quillfen::Platform
