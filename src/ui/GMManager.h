#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class InputField;
class Node;
class RectTransform;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

struct QFDebugDataModel;
struct RemoteConfigDataModel;

// The tester's GM tool: one row per field of the debug record and of the remote configuration
// record, edited in place, so every change is in force at once (both records are read at the
// moment of use). Closing stores the debug record; remote edits last until the game ends.
class GMManager : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_GMTool";

    // A switch row as its template makes it: the button that flips it and the text of its state.
    struct SwitchRow {
        Platform::Button* button = nullptr;
        Platform::Text* state = nullptr;
    };
    // The row templates: each makes one row in the content at `top` units below its top edge.
    using HeadingTemplate = std::function<void(Platform::Node& content, float top, const std::string& text)>;
    using InputTemplate =
        std::function<Platform::InputField*(Platform::Node& content, float top, const std::string& label)>;
    using SwitchTemplate =
        std::function<SwitchRow(Platform::Node& content, float top, const std::string& label)>;

    Platform::Node* m_contentParent = nullptr;
    HeadingTemplate m_lable;
    InputTemplate m_inputField;
    SwitchTemplate m_toggle;
    float m_rowHeight = 96;
    // The records being edited: the game's own.
    RemoteConfigDataModel* m_remoteConfigData = nullptr;
    QFDebugDataModel* m_gameConfigData = nullptr;

    void OnCreated() override;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    // An edit of a field: written when the text reads as the field's type (all of it), ignored
    // otherwise; returns whether it was written.
    static bool ApplyEdit(std::int32_t& field, const std::string& text);
    static bool ApplyEdit(float& field, const std::string& text);
    static bool ApplyEdit(std::string& field, const std::string& text);
    // How a value shows in its row.
    static std::string Show(std::int32_t value);
    static std::string Show(float value);

    // The rows made, in order ("Debug Config", "IsSkipAds", ...).
    const std::vector<std::string>& RowNames() const { return m_rowNames; }
    // The input of a field's row, or null.
    Platform::InputField* InputOf(const std::string& field) const;
    SwitchRow SwitchOf(const std::string& field) const;

private:
    template <class Record>
    void AddRows(Record& record);
    void AddHeading(const std::string& text);
    float NextTop();

    std::vector<std::string> m_rowNames;
    std::vector<std::pair<std::string, Platform::InputField*>> m_inputs;
    std::vector<std::pair<std::string, SwitchRow>> m_switches;
};

}  // namespace Quillfen
