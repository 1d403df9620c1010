/*
 * Holds the builders for several popups and registers them, with those from other builder classes,
 * under the resource paths used to open them. A builder gets the popup's root node, puts a panel
 * under it, adds the popup component to the root and stores the widgets in that component's
 * fields. Buttons carry the name of their handler instead of a callback. PlacedButton and
 * PlacedText serve the denser layouts, measuring from the parent's top-left corner, while the
 * simpler popups rely on PopUpLook alone.
 */
#include "scenes/PopUpTemplates.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ChestPopUpBuilder.h"
#include "scenes/DailyRewardPopUpBuilder.h"
#include "scenes/GMToolPopUpBuilder.h"
#include "scenes/ImportSongPopUpBuilder.h"
#include "scenes/LeaderboardSongPopUpBuilder.h"
#include "scenes/PopUpLook.h"
#include "scenes/SettingPopUpBuilder.h"
#include "scenes/ShopPopUpBuilder.h"
#include "scenes/SignInPopUpBuilder.h"
#include "startup/GameInitializer.h"
#include "ui/ScriptLocalization.h"
#include "ui/GMManager.h"
#include "ui/UIPopUpAchievement.h"
#include "ui/UIPopUpCalibration.h"
#include "ui/UIPopUpChest.h"
#include "ui/UIPopUpDailyReward.h"
#include "ui/UIPopUpGameConsent.h"
#include "ui/UIPopUpImportSong.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIPopUpNotification.h"
#include "ui/UIPopUpPause.h"
#include "ui/UIPopUpResources.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpShop.h"
#include "ui/UIPopUpSignIn.h"

namespace Quillfen {
namespace {

using Platform::Node;

// Title and description are built empty, so their text has to be set after the popup is made. In
// the 660 unit panel the body ends at 470 from the top and the button starts at 490, which leaves
// 20 units between them.
UIPopUp* BuildNotification(Node& root) {
    Node* panel = PopUpLook::Panel(root, {860, 660});
    auto* popup = root.AddComponent<UIPopUpNotification>();
    popup->m_txtTitle = PopUpLook::Title(*panel, "");
    popup->m_txtDescription = PopUpLook::Body(*panel, 200, 470, "", 44, Platform::Text::Alignment::MiddleCenter);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonConfirmed", ScriptLocalization::OK(), true, 110, 420);
    return popup;
}

// Accept is the bright button and sits above Decline: they span 210 to 330 and 55 to 175 units
// from the bottom, 35 apart. The body ends at 580 from the top, 30 above Accept, so a taller body
// needs a taller panel.
UIPopUp* BuildGameConsent(Node& root) {
    Node* panel = PopUpLook::Panel(root, {900, 940});
    auto* popup = root.AddComponent<UIPopUpGameConsent>();
    popup->m_txtTitle = PopUpLook::Title(*panel, "");
    popup->m_txtDescription = PopUpLook::Body(*panel, 215, 580, "", 42);
    popup->m_btnAccept =
        PopUpLook::MakeButton(*panel, "OnButtonAccept", ScriptLocalization::CONSENT_ACCEPT(), true, 270);
    popup->m_btnDecline =
        PopUpLook::MakeButton(*panel, "OnButtonDecline", ScriptLocalization::CONSENT_DECLINE(), false, 115);
    // The answer lets the splash screen's start-up go on.
    popup->StartGame = [] {
        // The search runs when the answer is given, over the scene active at that moment, and
        // captures nothing from the builder. The loop's root is a root of that scene, not the
        // popup's own. Passing true includes inactive nodes. The first initializer found is
        // started and the search ends; if there is none, nothing happens.
        for (Node* root : Platform::SceneLoader::ActiveScene()->RootNodes()) {
            if (auto* initializer = root->GetComponentInChildren<GameInitializer>(true)) {
                initializer->StartGame();
                return;
            }
        }
    };
    return popup;
}

// A rounded box with a button on it, placed by its top-left corner in the panel (units from the
// panel's left and top edges).
Platform::Button* PlacedButton(Node& panel, const std::string& actionName, const std::string& label, float left,
                               float top, float width, float height, int fontSize) {
    // Drops the first two characters without checking them, so the action name must begin with
    // "On": "OnButtonTap" gives a node called "ButtonTap".
    Node* node = PopUpLook::Child(panel, actionName.substr(2));
    // For left 40, top 200, width 300 and height 96 the offsets are (40, -296) and (340, -200).
    // The corner radius of half the height then makes the ends round.
    PopUpLook::Rect(*node, {0, 1}, {0, 1}, {left, -top - height}, {left + width, -top});
    auto* image = node->AddComponent<Platform::Image>();
    image->color = PopUpLook::kPrimary;
    image->cornerRadius = height / 2;
    auto* button = node->AddComponent<Platform::Button>();
    button->actionName = actionName;
    Node* text = PopUpLook::Child(*node, "Label");
    PopUpLook::Rect(*text, {0, 0}, {1, 1}, {8, 0}, {-8, 0});
    auto* caption = text->AddComponent<Platform::Text>();
    caption->text = label;
    caption->fontName = "Bold";
    caption->fontSize = fontSize;
    caption->alignment = Platform::Text::Alignment::MiddleCenter;
    return button;
}

// Takes the right and bottom edges, not a width and height as PlacedButton does: 452, 50, 632, 84
// is a box 180 wide and 34 tall. The text itself is left for the caller to set.
Platform::Text* PlacedText(Node& parent, const std::string& name, float left, float top, float right, float bottom,
                           int fontSize, Platform::Color color, Platform::Text::Alignment alignment,
                           bool bold = false) {
    Node* node = PopUpLook::Child(parent, name);
    PopUpLook::Rect(*node, {0, 1}, {0, 1}, {left, -bottom}, {right, -top});
    auto* text = node->AddComponent<Platform::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->alignment = alignment;
    if (bold) text->fontName = "Bold";
    return text;
}

UIPopUp* BuildAchievement(Node& root) {
    constexpr float kWidth = 960, kHeight = 1640, kRowTop = 330, kRowHeight = 90, kRowGap = 6, kRowWidth = 880;
    constexpr int kRows = 11;
    constexpr Platform::Color kGold{1.0f, 0.82f, 0.30f, 1};
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<UIPopUpAchievement>();
    popup->m_txtTitle = PopUpLook::Title(*panel, ScriptLocalization::Get("ACHIEVEMENTS"));
    // The tabs on the left, the coin total with a coin beside it on the right.
    Node* coin = PopUpLook::Child(*panel, "CoinIcon");
    // A square of 44 units with a radius of 22 is drawn as a disc. It spans 226 to 270 from the
    // top, so its middle at 248 lines up with the tabs (200 to 296) and the coin total (218 to
    // 278).
    PopUpLook::Rect(*coin, {0, 1}, {0, 1}, {kWidth - 270, -270}, {kWidth - 226, -226});
    auto* coinImage = coin->AddComponent<Platform::Image>();
    coinImage->color = kGold;
    coinImage->cornerRadius = 22;
    coinImage->raycastTarget = false;
    popup->m_txtCoin = PlacedText(*panel, "CoinTotal", kWidth - 214, 218, kWidth - 40, 278, 44, kGold,
                                  Platform::Text::Alignment::MiddleLeft, true);
    popup->m_btnTabDaily = PlacedButton(*panel, "OnButtonTabDaily", ScriptLocalization::Get("ACHIEVEMENT_DAILY"), 40,
                                        200, 300, 96, 40);
    // The first tab ends at 340, so this one leaves a gap of 16 and ends at 656, short of the coin
    // at 690. Wider tabs would run into it.
    popup->m_btnTabOnce = PlacedButton(*panel, "OnButtonTabOnce", ScriptLocalization::Get("ACHIEVEMENT_ONCE"), 356,
                                       200, 300, 96, 40);
    for (int i = 0; i < kRows; ++i) {
        UIPopUpAchievement::Row row;
        // Rows repeat every 96 units. Row 0 starts at 330 and row 10 at 1290, ending at 1380,
        // while the close button's top is at 1490. More or taller rows have to fit in that gap or
        // need a taller panel.
        const float top = kRowTop + i * (kRowHeight + kRowGap), left = (kWidth - kRowWidth) / 2;
        row.node = PopUpLook::Child(*panel, "Row" + std::to_string(i));
        PopUpLook::Rect(*row.node, {0, 1}, {0, 1}, {left, -top - kRowHeight}, {left + kRowWidth, -top});
        row.background = row.node->AddComponent<Platform::Image>();
        row.background->cornerRadius = 22;
        row.background->raycastTarget = false;
        // The badge: a round coloured disc with the achievement's symbol.
        Node* icon = PopUpLook::Child(*row.node, "Icon");
        PopUpLook::Rect(*icon, {0, 1}, {0, 1}, {16, -76}, {76, -16});
        row.icon = icon->AddComponent<Platform::Image>();
        row.icon->cornerRadius = 30;
        row.icon->raycastTarget = false;
        row.iconGlyph = PlacedText(*icon, "Glyph", 0, 0, 60, 60, 32, {1, 1, 1, 1}, Platform::Text::Alignment::MiddleCenter,
                                   true);
        // Positions from here on count from the row's own corner. Across its 880 units come the
        // badge up to 76, the texts from 92, the progress bar from 452, the reward from 640 and
        // the claim button from 744 to 868. Widening one column means moving those after it.
        row.title = PlacedText(*row.node, "Title", 92, 6, 446, 48, 34, PopUpLook::kTitle,
                               Platform::Text::Alignment::MiddleLeft, true);
        row.description = PlacedText(*row.node, "Description", 92, 48, 448, 82, 23, PopUpLook::kBody,
                                     Platform::Text::Alignment::MiddleLeft);
        // One line each: a longer title, description or translation shrinks instead of wrapping.
        for (Platform::Text* text : {row.title, row.description}) text->resizeTextForBestFit = true;
        Node* bar = PopUpLook::Child(*row.node, "ProgressBar");
        PopUpLook::Rect(*bar, {0, 1}, {0, 1}, {452, -44}, {632, -22});
        auto* barImage = bar->AddComponent<Platform::Image>();
        barImage->color = {0.10f, 0.08f, 0.20f, 1};
        barImage->cornerRadius = 11;
        barImage->raycastTarget = false;
        Node* fill = PopUpLook::Child(*bar, "Fill");
        PopUpLook::Rect(*fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        row.progressFill = fill->AddComponent<Platform::Image>();
        row.progressFill->color = PopUpLook::kPrimary;
        // The fill covers the whole bar, and as a horizontally filled image it shows progress by
        // how much of it is drawn, so its rectangle need not change.
        row.progressFill->type = Platform::Image::Type::Filled;
        row.progressFill->fillMethod = Platform::Image::FillMethod::Horizontal;
        row.progressFill->cornerRadius = 11;
        row.progressFill->raycastTarget = false;
        row.progressText = PlacedText(*row.node, "Progress", 452, 50, 632, 84, 26, PopUpLook::kBody,
                                      Platform::Text::Alignment::MiddleCenter);
        row.reward = PlacedText(*row.node, "Reward", 640, 18, 736, 72, 32, kGold, Platform::Text::Alignment::MiddleCenter,
                                true);
        // The claim buttons of all rows share one action name, so the name alone doesn't tell
        // which row was tapped. The row's entry in m_rows keeps the button that belongs to it.
        row.claim = PlacedButton(*row.node, "OnButtonClaim", ScriptLocalization::Get("CLAIM"), 744, 15, 124, 60, 28);
        // Covers the same spot as the claim button, so a row has room for just one of the two at a
        // time.
        row.claimed = PlacedText(*row.node, "Claimed", 738, 15, 872, 75, 26, PopUpLook::kBody,
                                 Platform::Text::Alignment::MiddleCenter);
        row.claimed->resizeTextForBestFit = true;
        row.claimed->text = "\u2713 " + ScriptLocalization::Get("CLAIMED");
        row.claimed->color = {0.45f, 0.85f, 0.60f, 1};
        // The order matters: the index in m_rows is the row's position from the top.
        popup->m_rows.push_back(row);
    }
    // The panel's parent is the lit edge, and the panel is stretched inside it. Resizing this
    // frame therefore resizes both together, which resizing the panel alone would not do.
    popup->m_panelFrame = panel->GetParent()->GetComponent<Platform::RectTransform>();
    // Starts at the top of the first row, the place it takes when there are no rows above it.
    popup->m_txtFooter = PlacedText(*panel, "Footer", 60, kRowTop, kWidth - 60, kRowTop + 44, 28, PopUpLook::kBody,
                                    Platform::Text::Alignment::MiddleCenter);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 90, 420);
    return popup;
}

UIPopUp* BuildCalibration(Node& root) {
    constexpr float kWidth = 900;
    Node* panel = PopUpLook::Panel(root, {kWidth, 1100});
    auto* popup = root.AddComponent<UIPopUpCalibration>();
    popup->m_txtTitle = PopUpLook::Title(*panel, ScriptLocalization::Get("CALIBRATION_TITLE"));
    // The hint is fixed text and isn't kept in the popup; the status and current lines below are
    // kept and start empty.
    PlacedText(*panel, "Hint", 60, 200, kWidth - 60, 330, 36, PopUpLook::kBody, Platform::Text::Alignment::MiddleCenter)
        ->text = ScriptLocalization::Get("CALIBRATION_HINT");
    popup->m_txtStatus = PlacedText(*panel, "Status", 60, 340, kWidth - 60, 420, 42, PopUpLook::kTitle,
                                    Platform::Text::Alignment::MiddleCenter, true);
    popup->m_txtCurrent = PlacedText(*panel, "Current", 60, 420, kWidth - 60, 480, 32, PopUpLook::kBody,
                                     Platform::Text::Alignment::MiddleCenter);
    // A left edge of 200 and a width of 900 - 400 = 500 centre this large button, which runs from
    // 510 to 730 below the panel's top.
    popup->m_btnTap = PlacedButton(*panel, "OnButtonTap", ScriptLocalization::Get("CALIBRATION_TAP"), 200, 510,
                                   kWidth - 400, 220, 64);
    // Spans 810 to 930 from the top of the 1100 unit panel, clear of the tap button above and 20
    // units over the close button below.
    popup->m_btnConfirm =
        PopUpLook::MakeButton(*panel, "OnButtonConfirm", ScriptLocalization::Get("CALIBRATION_APPLY"), true, 230, 420);
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 90, 420);
    return popup;
}

// The three buttons are centred 180 units apart and are 120 tall, so 60 units separate them.
// Resume, the bright one, reaches 530 above the bottom, or 370 below the top, which leaves 70
// under the hint. The title and hint texts are set later.
UIPopUp* BuildPause(Node& root) {
    Node* panel = PopUpLook::Panel(root, {820, 900});
    auto* popup = root.AddComponent<UIPopUpPause>();
    popup->m_txtTitle = PopUpLook::Title(*panel, "");
    popup->m_txtHint = PopUpLook::Body(*panel, 200, 300, "", 40, Platform::Text::Alignment::MiddleCenter);
    popup->m_btnResume =
        PopUpLook::MakeButton(*panel, "OnButtonResume", ScriptLocalization::Get("RESUME"), true, 470, 560);
    popup->m_btnRestart =
        PopUpLook::MakeButton(*panel, "OnButtonRestart", ScriptLocalization::Get("RESTART"), false, 290, 560);
    popup->m_btnHome = PopUpLook::MakeButton(*panel, "OnButtonHome", ScriptLocalization::Get("HOME"), false, 110, 560);
    return popup;
}

}  // namespace

// Hands over the builder functions without calling them. Paths come from the popup classes' own
// constants, so the code that opens a popup and this list share one string; the notification's
// path is kept in this class instead. A new popup that is opened by path needs a line here.
// PopUpLayerBuilder calls this both at install and for each layer it builds.
void PopUpTemplates::RegisterAll() {
    UIPopUpResources::Register(UIPopUpCalibration::kResourcePath, {"", BuildCalibration});
    UIPopUpResources::Register(UIPopUpAchievement::kResourcePath, {"", BuildAchievement});
    UIPopUpResources::Register(kNotification, {"", BuildNotification});
    UIPopUpResources::Register(UIPopUpGameConsent::kResourcePath, {"", BuildGameConsent});
    // Daily reward and chest.
    UIPopUpResources::Register(UIPopUpDailyReward::kResourcePath, {"", DailyRewardPopUpBuilder::Build});
    UIPopUpResources::Register(UIPopUpChest::kResourcePath, {"", ChestPopUpBuilder::Build});
    // Settings, coin offer, song leaderboard and the GM tool.
    UIPopUpResources::Register(UIPopUpSetting::kResourcePath, {"", SettingPopUpBuilder::Build});
    UIPopUpResources::Register(UIPopUpShop::kResourcePath, {"", ShopPopUpBuilder::Build});
    UIPopUpResources::Register(UIPopUpLeaderboardSong::kResourcePath, {"", LeaderboardSongPopUpBuilder::Build});
    UIPopUpResources::Register(GMManager::kResourcePath, {"", GMToolPopUpBuilder::Build});
    UIPopUpResources::Register(UIPopUpPause::kResourcePath, {"", BuildPause});
    UIPopUpResources::Register(UIPopUpImportSong::kResourcePath, {"", ImportSongPopUpBuilder::Build});
    // The account, opened from the settings.
    UIPopUpResources::Register(UIPopUpSignIn::kResourcePath, {"", SignInPopUpBuilder::Build});
}

}  // namespace Quillfen
