/*
 * Builds the song import popup and the button that opens it from the home canvas. Build lays out a
 * fixed-size panel from top to bottom and stores the controls that change or get clicked in the
 * UIPopUpImportSong component, which it returns. Buttons carry action names rather than callbacks
 * here. BuildHomeButton instead gives its button a callback into a UIMySongsImport component, and
 * leaves the button hidden.
 */
#include "scenes/ImportSongPopUpBuilder.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIMySongsImport.h"
#include "ui/UIPopUpImportSong.h"

namespace Quillfen {
namespace {

using Platform::Node;
using Align = Platform::Text::Alignment;

constexpr float kWidth = 940, kHeight = 1240;

// A node placed by its top-left corner in the panel (units from the panel's left and top edges).
Node* Placed(Node& panel, const std::string& name, float left, float top, float width, float height) {
    // Offsets are measured from the panel's top-left anchor with y running up, so distances from
    // the top turn negative: top 350 and height 110 give a box from -460 to -350.
    Node* node = PopUpLook::Child(panel, name);
    PopUpLook::Rect(*node, {0, 1}, {0, 1}, {left, -top - height}, {left + width, -top});
    return node;
}

Platform::Image* Box(Node& node, Platform::Color color, float radius) {
    return Platform::UiFactory::AddPanel(node, color, color, radius);
}

// The text stretches over its whole parent, less the inset at the left and right only.
Platform::Text* TextIn(Node& node, const std::string& text, int size, Platform::Color color, Align alignment,
                       bool bold, float inset = 0) {
    Node* child = PopUpLook::Child(node, "Text");
    PopUpLook::Rect(*child, {0, 0}, {1, 1}, {inset, 0}, {-inset, 0});
    return Platform::UiFactory::AddText(*child, text, size, color, alignment, bold);
}

Platform::Button* PillIn(Node& panel, const std::string& actionName, const std::string& label, float left,
                         float top, float width, float height, Platform::Color color) {
    // The node is named after the action without its first two characters, so "OnButtonEasy" gives
    // "ButtonEasy". An action name shorter than two characters would make substr throw.
    Node* node = Placed(panel, actionName.substr(2), left, top, width, height);
    // A radius of half the height makes the ends full half circles.
    Box(*node, color, height / 2);
    auto* button = node->AddComponent<Platform::Button>();
    button->actionName = actionName;
    TextIn(*node, label, 40, PopUpLook::kTitle, Align::MiddleCenter, true);
    return button;
}

}  // namespace

// The popup component sits on root while the controls sit under the panel; the component reaches
// them through the pointers set here, so a control that is replaced or removed needs its pointer
// changed too.
UIPopUp* ImportSongPopUpBuilder::Build(Node& root) {
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<UIPopUpImportSong>();
    popup->m_txtTitle = PopUpLook::Title(*panel, ScriptLocalization::Get("IMPORT_SONG_TITLE"));
    PopUpLook::Body(*panel, 190, 330, ScriptLocalization::Get("IMPORT_SONG_HINT"), 34, Align::MiddleCenter);

    // The music file's path: a click gives it the keyboard.
    Node* field = Placed(*panel, "PathField", 60, 350, kWidth - 120, 110);
    Box(*field, {0.06f, 0.04f, 0.14f, 1}, 20);
    field->AddComponent<Platform::RectMask>();
    Platform::Text* typed = TextIn(*field, "", 32, Corvala::SceneStyle::Cyan, Align::MiddleLeft, false, 24);
    Platform::UiFactory::AddButton(*field, "OnEditPath", {});
    // The input field shows what is typed through the text made above, so that text has to exist
    // first.
    auto* input = field->AddComponent<Platform::InputField>();
    input->textComponent = typed;
    input->characterLimit = 4096;
    popup->m_inputPath = input;

    // The difficulty: one of three.
    Node* label = Placed(*panel, "DifficultyLabel", 60, 490, kWidth - 120, 60);
    TextIn(*label, ScriptLocalization::Get("IMPORT_SONG_DIFFICULTY"), 36, PopUpLook::kBody, Align::MiddleLeft,
           true);
    const char* terms[] = {"IMPORT_SONG_EASY", "IMPORT_SONG_NORMAL", "IMPORT_SONG_HARD"};
    const char* actions[] = {"OnButtonEasy", "OnButtonNormal", "OnButtonHard"};
    // The gap shares out what the pills leave: (940 - 120 - 780) / 2 = 20. The pills start at 60,
    // 340 and 620, and the last ends at 880, 60 short of the right edge.
    constexpr float kPill = 260, kGap = (kWidth - 120 - 3 * kPill) / 2;
    // The index ties together term, action and m_btnDifficulty entry: 0 is easy, 1 normal, 2 hard.
    // Both arrays must keep the same order.
    for (std::size_t i = 0; i < 3; ++i)
        popup->m_btnDifficulty[i] =
            PillIn(*panel, actions[i], ScriptLocalization::Get(terms[i]),
                   60 + static_cast<float>(i) * (kPill + kGap), 560, kPill, 100, PopUpLook::kSecondary);

    // How far the import is, and what it is doing or why the file was refused.
    Node* bar = Placed(*panel, "ImportProgress", 60, 710, kWidth - 120, 44);
    Box(*bar, {0.06f, 0.04f, 0.14f, 1}, 22)->raycastTarget = false;
    Node* fill = PopUpLook::Child(*bar, "Fill");
    // The fill spans the whole bar; progress is shown by how much of the image is filled, not by
    // resizing this rectangle.
    PopUpLook::Rect(*fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popup->m_imgProgressFill = Box(*fill, PopUpLook::kPrimary, 22);
    popup->m_imgProgressFill->type = Platform::Image::Type::Filled;
    popup->m_imgProgressFill->fillMethod = Platform::Image::FillMethod::Horizontal;
    popup->m_imgProgressFill->raycastTarget = false;
    popup->m_objProgress = bar;
    // The bar starts hidden, and the fill is its child, so m_objProgress shows or hides both
    // together.
    bar->SetActive(false);
    Node* status = Placed(*panel, "Status", 60, 770, kWidth - 120, 150);
    popup->m_txtStatus = TextIn(*status, "", 34, PopUpLook::kBody, Align::MiddleCenter, false);

    popup->m_btnImport = PopUpLook::MakeButton(*panel, "OnButtonImport",
                                               ScriptLocalization::Get("IMPORT_SONG_IMPORT"), true, 230, 520);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 90, 520);
    return popup;
}

// The component keeps the list's address and the button's callback keeps the component's, so the
// list must outlive the component and the component must outlive the button.
void ImportSongPopUpBuilder::BuildHomeButton(Platform::Scene& scene, Node& canvas, UISongList& list) {
    auto* import = canvas.AddComponent<UIMySongsImport>();
    import->m_songList = &list;
    Platform::Button* button = Corvala::SceneStyle::PillButton(
        scene, &canvas, "ButtonImportSong", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 210}, {620, 130}},
        "+ " + ScriptLocalization::Get("IMPORT_SONG_BUTTON"), "OnButtonImportSong",
        [import] { import->OnButtonImportSong(); }, Corvala::SceneStyle::Cyan, Corvala::SceneStyle::CyanDeep,
        46);
    import->m_objButton = &button->GetNode();
    import->m_objButton->SetActive(false);
}

}  // namespace Quillfen
