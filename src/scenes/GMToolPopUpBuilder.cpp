/*
 * Builds the GM tool's panel and leaves its list empty: instead of rows, Build gives the GMManager
 * three functions that make a heading, an input row or a switch row at a given height under a
 * parent. The manager also gets the content node to fill and the row height the functions are
 * drawn for. The functions capture nothing and take the scene from the parent they are passed, so
 * they can run long after Build has returned.
 */
#include "scenes/GMToolPopUpBuilder.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/GMManager.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

namespace {

using Platform::Node;
using Platform::UiFactory;
using S = Corvala::SceneStyle;
using Place = UiFactory::Place;
using Align = Platform::Text::Alignment;

constexpr float kWidth = 1000, kHeight = 1760, kListTop = 200, kListBottom = 220, kRow = 96;

// Leaves 4 units free above and below, so a row at top 96 fills 100 to 188 and neighbours stand 8
// apart. The name fills the left half; the right is left to the caller's control.
Node* RowNode(Node& content, float top, const std::string& name) {
    Node* row = UiFactory::CreateBox(*content.GetScene(), name, &content, Place::TopBand(top + 4, kRow - 8));
    UiFactory::AddPanel(*row, {1, 1, 1, 0.05f}, {1, 1, 1, 0.02f}, 20)->raycastTarget = false;
    S::Label(*content.GetScene(), row, "Label", {{0, 0}, {0.5f, 1}, {0, 0.5f}, {24, 0}, {-24, 0}}, name, 32, S::Text,
             Align::MiddleLeft);
    return row;
}

}  // namespace

UIPopUp* GMToolPopUpBuilder::Build(Node& root) {
    Platform::Scene& scene = *root.GetScene();
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<GMManager>();
    PopUpLook::Title(*panel, "GM Tool");
    // Starts 200 below the panel's top and ends 220 above its bottom, which leaves 1760 - 420 =
    // 1340 for the list.
    Node* window = UiFactory::CreateBox(scene, "Fields", panel,
                                        {{0, 0}, {1, 1}, {0.5f, 1}, {0, -kListTop}, {-60, -(kListTop + kListBottom)}});
    window->AddComponent<Platform::RectMask>();
    auto* scroll = window->AddComponent<Platform::ScrollRect>();
    Platform::RectTransform* content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, kRow));
    scroll->content = content;
    popup->m_contentParent = &content->GetNode();
    // Has to match the height the templates assume; a step under 88 would make rows overlap.
    popup->m_rowHeight = kRow;

    popup->m_lable = [](Node& parent, float top, const std::string& text) {
        S::Label(*parent.GetScene(), &parent, text, Place::TopBand(top + 8, kRow - 16), text, 40, S::Gold,
                 Align::MiddleLeft, true);
    };
    popup->m_inputField = [](Node& parent, float top, const std::string& label) {
        Node* row = RowNode(parent, top, label);
        Node* box = UiFactory::CreateBox(*parent.GetScene(), "Input", row,
                                         {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {-12, 0}, {-24, -16}});
        UiFactory::AddPanel(*box, {0.06f, 0.04f, 0.14f, 1}, {0.06f, 0.04f, 0.14f, 1}, 14);
        Platform::Text* text = S::Label(*parent.GetScene(), box, "Text", Place::Fill(), "", 30, S::Cyan,
                                        Align::MiddleLeft);
        auto* node = text->GetNode().GetComponent<Platform::RectTransform>();
        // Keeps the typed text 16 units off the box's left edge.
        node->SetOffsetMin({16, 0});
        UiFactory::AddButton(*box, "OnEditField", {});
        auto* input = box->AddComponent<Platform::InputField>();
        input->textComponent = text;
        return input;
    };
    popup->m_toggle = [](Node& parent, float top, const std::string& label) {
        Node* row = RowNode(parent, top, label);
        Node* pill = UiFactory::CreateBox(*parent.GetScene(), "Switch", row,
                                          {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {180, 68}});
        UiFactory::AddPanel(*pill, PopUpLook::kSecondary, PopUpLook::kSecondary, 34);
        // Hands back the button and the still empty state label, so the caller can set both.
        GMManager::SwitchRow made;
        made.button = UiFactory::AddButton(*pill, "OnToggleField", {});
        made.state = S::Label(*parent.GetScene(), pill, "State", Place::Fill(), "", 32, S::Text, Align::MiddleCenter, true);
        return made;
    };
    popup->m_btnClosePopUp = PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), true, 100, 500);
    return popup;
}

}  // namespace Quillfen
