/*
 * Builds the song leaderboard popup: a title, a scrolling board of rows, a status line, the
 * player's own row and a close button. Row makes both kinds of row, so the board and the player's
 * score share one layout and differ in colour and place. Build creates the board's rows up front
 * and hides them, then returns the UIPopUpLeaderboardSong component holding the pointers needed to
 * fill them in.
 */
#include "scenes/LeaderboardSongPopUpBuilder.h"

#include <string>

#include "online/OnlineServicesManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIAvatarImage.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpLeaderboardSongItem.h"

namespace Quillfen {

namespace {

using Platform::Node;
using Platform::UiFactory;
using S = Corvala::SceneStyle;
using Place = UiFactory::Place;
using Align = Platform::Text::Alignment;

// kListTop and kListBottom are the heights kept free above and below the board; the player's row,
// its label and the close button go in the lower one, so moving them may mean changing
// kListBottom.
constexpr float kWidth = 900, kHeight = 1560, kListTop = 250, kListBottom = 400, kRow = 104;

UIPopUpLeaderboardSongItem* Row(Node& parent, const std::string& name, const Place& place, bool own) {
    Platform::Scene& scene = *parent.GetScene();
    Node* node = UiFactory::CreateBox(scene, name, &parent, place);
    const Platform::Color top = own ? Platform::Color{0.98f, 0.33f, 0.56f, 0.40f} : Platform::Color{1, 1, 1, 0.07f};
    // The second colour has half the alpha of the first: 0.40 goes to 0.20 on the player's own
    // row.
    UiFactory::AddPanel(*node, top, {top.r, top.g, top.b, top.a * 0.5f}, 28)->raycastTarget = false;
    auto* item = node->AddComponent<UIPopUpLeaderboardSongItem>();
    item->m_txtIndex = S::Label(scene, node, "Index", {{0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {90, 0}}, "", 42, S::Gold,
                                Align::MiddleCenter, true);
    Node* avatar = UiFactory::CreateBox(scene, "Avatar", node, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {110, 0}, {76, 76}});
    // Radius 38 is half of the 76 side, which makes the avatar a circle.
    item->m_imgAvatar = UiFactory::AddPanel(*avatar, S::Cyan, S::Cyan, 38);
    item->m_imgAvatar->raycastTarget = false;
    item->m_txtAvatar = S::Label(scene, avatar, "Initial", Place::Fill(), "", 40, S::Text, Align::MiddleCenter, true);
    // The avatar component gets both the picture and the initial's label, the same two objects the
    // item points to.
    item->m_avatar = avatar->AddComponent<UIAvatarImage>();
    item->m_avatar->m_image = item->m_imgAvatar;
    item->m_avatar->m_initial = item->m_txtAvatar;
    // The name stretches with the row, less 430 for the columns around it: a row 820 wide gives a
    // name 390 wide, starting at 210.
    item->m_txtName = S::Label(scene, node, "Name", {{0, 0}, {1, 1}, {0, 0.5f}, {210, 0}, {-430, 0}}, "", 40, S::Text,
                               Align::MiddleLeft, true);
    item->m_txtScore = S::Label(scene, node, "Score", {{1, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {200, 0}}, "", 42,
                                S::Text, Align::MiddleRight, true);
    return item;
}

}  // namespace

UIPopUp* LeaderboardSongPopUpBuilder::Build(Node& root) {
    Platform::Scene& scene = *root.GetScene();
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<UIPopUpLeaderboardSong>();
    popup->m_txtSongName = PopUpLook::Title(*panel, "");
    S::Label(scene, panel, "Subtitle", Place::TopBand(178, 60, 60), S::Term("LEADERBOARD_TITLE"), 36, S::TextDim);

    // On the 900 x 1560 panel the board is 820 wide and 1560 - 650 = 910 high, so between eight
    // and nine rows show at once.
    Node* window = UiFactory::CreateBox(scene, "Board", panel,
                                        {{0, 0}, {1, 1}, {0.5f, 1}, {0, -kListTop}, {-80, -(kListTop + kListBottom)}});
    window->AddComponent<Platform::RectMask>();
    auto* scroll = window->AddComponent<Platform::ScrollRect>();
    const int rows = OnlineServicesManager::LEADERBOARD_SIZE;
    // The content is as high as all the rows together, hidden ones included.
    Platform::RectTransform* content =
        UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, rows * kRow));
    scroll->content = content;
    for (int i = 0; i < rows; ++i) {
        // Each row is 8 lower than its 104 step, with 4 free above and below: row 1 runs from 108
        // to 204 and row 2 starts at 212.
        UIPopUpLeaderboardSongItem* row =
            Row(content->GetNode(), "Row" + std::to_string(i), Place::TopBand(i * kRow + 4, kRow - 8), false);
        row->GetNode().SetActive(false);
        popup->m_rows.push_back(row);
    }
    // A child of the window and not of the content, so the message stays in place while the rows
    // scroll.
    popup->m_txtStatus = S::Label(scene, window, "Status", Place::TopBand(60, 200, 40), "", 42, S::TextDim);

    S::Label(scene, panel, "YourBest", Place::BottomBand(322, 56, 60), S::Term("LEADERBOARD_YOU"), 34,
             S::TextDim, Align::MiddleLeft, true);
    // The player's row hangs on the panel, outside the scrolling window, and unlike the board's
    // rows it is left active.
    popup->m_yourScore = Row(*panel, "YourScore", Place::BottomBand(200, 110, 40), true);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 100, 500);
    return popup;
}

}  // namespace Quillfen
