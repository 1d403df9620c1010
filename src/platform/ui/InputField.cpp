/*
 * Edits one line of text in whichever field s_focused, shared by all fields, points to. A click on
 * the button focuses a field; its Update then runs the typed text through ApplyTyping, stores a
 * changed result, redraws with Refresh and calls onValueChanged. Return, disabling the field or
 * activating another one ends the edit through DeactivateInputField, which calls onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {
namespace {

// Judges one ASCII character against the text built so far, so a paste is filtered as if typed:
// "1.2.3" in a decimal field becomes "1.23", because the second point finds one already there.
bool Takes(InputField::ContentType type, const std::string& text, char c) {
    switch (type) {
        case InputField::ContentType::Standard:
            // Control characters (a pasted newline, a tab) have no place in one line.
            return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        case InputField::ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && text.empty());
        case InputField::ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && text.empty()) ||
                   (c == '.' && text.find('.') == std::string::npos);
    }
    return false;
}

void EraseLastCharacter(std::string& text) {
    if (text.empty()) return;
    std::size_t at = text.size() - 1;
    // Back over UTF-8 continuation bytes to the start of the character.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // For "a" followed by a two-byte character, at goes from 2 back to 1, and erasing from there
    // leaves "a".
    text.erase(at);
}

}  // namespace

std::string InputField::ApplyTyping(std::string text, std::string_view typed, ContentType type, std::size_t limit) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\b') {
            EraseLastCharacter(text);
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A whole UTF-8 character, or nothing of it.
            std::size_t end = i + 1;
            while (end < typed.size() && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) ++end;
            // The limit counts bytes: with a limit of 4 and 3 bytes present, a two-byte character
            // is dropped whole, though one more ASCII character would still fit.
            if (type == ContentType::Standard && (limit == 0 || text.size() + (end - i) <= limit))
                text.append(typed.substr(i, end - i));
            // The loop's own increment then lands on the byte after the character.
            i = end - 1;
            continue;
        }
        // Tested after the backspace case, so a full field can still be erased.
        if (limit != 0 && text.size() >= limit) continue;
        if (Takes(type, text, c)) text.push_back(c);
    }
    return text;
}

std::string InputField::Displayed(const std::string& text, InputType type, const std::string& asterisk) {
    if (type == InputType::Standard) return text;
    std::string shown;
    for (const char c : text) {
        // One per character: continuation bytes of UTF-8 add none.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) shown += asterisk;
    }
    return shown;
}

void InputField::SetTextWithoutNotify(std::string text) {
    m_text = std::move(text);
    Refresh();
}

void InputField::ActivateInputField() {
    if (s_focused == this) return;
    // The old field's onEndEdit runs here, before this field has the focus.
    if (s_focused != nullptr) s_focused->DeactivateInputField();
    s_focused = this;
    Refresh();
}

void InputField::DeactivateInputField() {
    if (s_focused != this) return;
    // Cleared before Refresh so the caret goes, and before onEndEdit so that a callback which
    // deactivates or disables this field does not end the edit twice.
    s_focused = nullptr;
    Refresh();
    if (onEndEdit) onEndEdit(m_text);
}

void InputField::Awake() {
    m_button = GetNode().GetComponent<Button>();
    if (m_button != nullptr) m_button->AddListener([this] { ActivateInputField(); });
    Refresh();
}

void InputField::Update() {
    if (!IsFocused()) {
        // A text component given after the field was made shows the field's text too.
        Refresh();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
        return;
    }
    const std::string& typed = Input::InputString();
    if (typed.empty()) return;
    std::string next = ApplyTyping(m_text, typed, contentType, characterLimit);
    // Typing that was all dropped, or was erased again in the same frame, counts as no change and
    // calls nothing.
    if (next == m_text) return;
    m_text = std::move(next);
    Refresh();
    if (onValueChanged) onValueChanged(m_text);
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::OnDestroy() {
    // The button goes with the node, so its listener never outlives the field.
    if (s_focused == this) s_focused = nullptr;
}

void InputField::Refresh() {
    // A focused field shows its caret even when empty, so the placeholder waits until the focus is
    // gone.
    const bool showPlaceholder = !IsFocused() && m_text.empty();
    if (placeholderComponent != nullptr) placeholderComponent->text = showPlaceholder ? placeholder : "";
    if (textComponent == nullptr) return;
    const std::string shown = Displayed(m_text, inputType, asteriskChar);
    if (IsFocused()) {
        textComponent->text = shown + "|";
    } else if (showPlaceholder) {
        textComponent->text = placeholderComponent != nullptr ? "" : placeholder;
    } else {
        textComponent->text = shown;
    }
}

}  // namespace Quillfen::Platform
