/*
 * Builds the rows that edit two live records and keeps them in step with what is typed. OnCreated
 * settles which records to use, then AddRows hands a row maker to Record::Fields, which passes it
 * the record's fields by name. The row callbacks write through references straight into the
 * records, so both records must outlive the rows. m_rowNames is also the layout counter: its size
 * decides where the next row goes and how tall the content becomes.
 */
#include "ui/GMManager.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "data/GameManager.h"
#include "data/QFDebugDataModel.h"
#include "data/QFGameConfig.h"
#include "data/RemoteConfigDataModel.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

namespace {

void ShowSwitch(const GMManager::SwitchRow& row, bool value) {
    if (row.state != nullptr) row.state->text = value ? ScriptLocalization::ON() : ScriptLocalization::OFF();
}

}  // namespace

bool GMManager::ApplyEdit(std::int32_t& field, const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number in range: "12a" stops at the a and is refused, as are an
    // empty text and a lone minus sign. The field then keeps its last good value, which lets a
    // tester pass through half-typed numbers.
    if (text.empty() || error != std::errc() || at != end) return false;
    field = value;
    return true;
}

bool GMManager::ApplyEdit(float& field, const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" as floats, so the finite check is what keeps them out
    // of the record.
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value)) return false;
    field = value;
    return true;
}

bool GMManager::ApplyEdit(std::string& field, const std::string& text) {
    field = text;
    return true;
}

std::string GMManager::Show(std::int32_t value) {
    return std::to_string(value);
}

std::string GMManager::Show(float value) {
    // The shortest text that reads back as the same value.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

float GMManager::NextTop() {
    // With three names listed and rows 96 high, the next row starts at 288. A row must therefore
    // be made before its name is pushed.
    return static_cast<float>(m_rowNames.size()) * m_rowHeight;
}

void GMManager::AddHeading(const std::string& text) {
    if (m_lable && m_contentParent != nullptr) m_lable(*m_contentParent, NextTop(), text);
    // The name is pushed even when no heading could be drawn, so the heading's space is still
    // reserved.
    m_rowNames.push_back(text);
}

template <class Record>
void GMManager::AddRows(Record& record) {
    // The field's type picks the control at compile time: a switch for bool, an input for int,
    // float and string.
    auto row = [this](const char* name, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if (m_contentParent == nullptr) return;
        if constexpr (std::is_same_v<Field, bool>) {
            if (!m_toggle) return;
            SwitchRow made = m_toggle(*m_contentParent, NextTop(), name);
            ShowSwitch(made, field);
            if (made.button != nullptr) {
                // The field is captured by reference so that the press changes the record itself;
                // the row is captured by copy because the local one is gone when the press comes.
                made.button->AddListener([&field, made] {
                    field = !field;
                    ShowSwitch(made, field);
                });
            }
            m_switches.emplace_back(name, made);
        } else if constexpr (std::is_same_v<Field, std::int32_t> || std::is_same_v<Field, float> ||
                             std::is_same_v<Field, std::string>) {
            if (!m_inputField) return;
            Platform::InputField* input = m_inputField(*m_contentParent, NextTop(), name);
            if (input == nullptr) return;
            if constexpr (std::is_same_v<Field, std::string>) {
                input->contentType = Platform::InputField::ContentType::Standard;
                input->characterLimit = 0;
                input->SetTextWithoutNotify(field);
            } else {
                input->contentType = std::is_same_v<Field, float> ? Platform::InputField::ContentType::DecimalNumber
                                                                  : Platform::InputField::ContentType::IntegerNumber;
                input->SetTextWithoutNotify(Show(field));
            }
            // Attached after the first text is set, so filling the row does not count as an edit.
            input->onValueChanged = [&field](const std::string& text) { ApplyEdit(field, text); };
            m_inputs.emplace_back(name, input);
        } else {
            // Fields of other kinds get no row.
            return;
        }
        // Reached only when a row was really made; the early returns above leave neither a name
        // nor a gap.
        m_rowNames.emplace_back(name);
    };
    Record::Fields(record, row);
}

void GMManager::OnCreated() {
    UIPopUp::OnCreated();
    // A record set before creation is kept; the game's own is just the fallback.
    if (m_remoteConfigData == nullptr) m_remoteConfigData = &GameManager::Instance().RemoteConfigData();
    if (m_gameConfigData == nullptr) m_gameConfigData = &QFGameConfig::Instance().DebugConfig;
    AddHeading("Debug Config");
    AddRows(*m_gameConfigData);
    AddHeading("Remote Config");
    AddRows(*m_remoteConfigData);
    if (m_contentParent != nullptr) {
        // Runs after both records are laid out, when NextTop equals the height of all the rows
        // together.
        if (auto* rect = m_contentParent->GetComponent<Platform::RectTransform>())
            rect->SetSizeDelta({rect->GetSizeDelta().x, NextTop()});
    }
}

void GMManager::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // Typing is ended before the base class closes the popup, while the input is still there.
    if (Platform::InputField* focused = Platform::InputField::Focused()) focused->DeactivateInputField();
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    QFGameConfig::Instance().SaveDebugConfig();
}

Platform::InputField* GMManager::InputOf(const std::string& field) const {
    // The first match wins, so if both records had a field of the same name, the debug record's
    // row would be found, as its rows are added first.
    for (const auto& [name, input] : m_inputs) {
        if (name == field) return input;
    }
    return nullptr;
}

GMManager::SwitchRow GMManager::SwitchOf(const std::string& field) const {
    for (const auto& [name, row] : m_switches) {
        if (name == field) return row;
    }
    // An unknown name gives a row whose two pointers are null, so callers must check them.
    return {};
}

}  // namespace Quillfen
