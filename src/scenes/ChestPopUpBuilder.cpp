/*
 * Builds the chest popup under a given root and hands its parts to the UIPopUpChest it returns.
 * Build lays out the panel from keys to close button, and Chest makes each of the three chests
 * with a closed and an open look in the same box. The starting state is set here too: open looks
 * and close button inactive, warning transparent. The chest and ad buttons get empty handlers, so
 * their clicks do nothing by what is set here.
 */
#include "scenes/ChestPopUpBuilder.h"

#include <string>

#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/PopUpLook.h"
#include "scenes/RewardLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpChest.h"
#include "ui/UIPopUpChestItem.h"

namespace Quillfen {

using Corvala::SceneStyle;
using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;

namespace {

constexpr float kPanelWidth = 960, kPanelHeight = 1300, kChestSize = 270;

// The index counts from 0 but the node names from 1, so index 0 makes "Chest1". The box is 60
// higher than the chest's size: 270 by 330.
UIPopUpChestItem* Chest(Node& row, int index, float x) {
    Node* node = UiFactory::CreateBox(*row.GetScene(), "Chest" + std::to_string(index + 1), &row,
                                      Place::Centre({x, 0}, {kChestSize, kChestSize + 60}));
    auto* item = node->AddComponent<UIPopUpChestItem>();
    // The whole chest takes the tap.
    auto* hit = node->AddComponent<Platform::Image>();
    // Clear rather than left out: the button needs an image to take the tap, but nothing of it
    // should show.
    hit->color = Platform::Color::Clear();
    item->m_btnUnlock = UiFactory::AddButton(*node, "OnButtonUnlockChest", {});

    Node* closedArea = UiFactory::CreateBox(*node->GetScene(), "Gift", node, Place::Fill());
    RewardLook::ClosedChest(*closedArea, "ChestClosed", kChestSize);
    auto* anim = closedArea->AddComponent<Platform::AnimationPlayer>();
    // Enabling plays the first state: a still one, so a chest only bounces when it is picked.
    anim->AddState("idle", 0);
    // Name and length come from the item's own constants, so a change there carries over to this
    // state.
    anim->AddState(UIPopUpChestItem::ANIM_NAME, UIPopUpChestItem::kAnimLength);
    item->m_animGift = anim;

    Node* open = UiFactory::CreateBox(*node->GetScene(), "Taked", node, Place::Fill());
    RewardLook::OpenChest(*open, "ChestOpen", kChestSize);
    item->m_txtCoinTaked = UiFactory::AddText(
        *UiFactory::CreateBox(*node->GetScene(), "CoinTaked", open, Place::BottomBand(0, 64)), "+0", 50,
        SceneStyle::Gold, Platform::Text::Alignment::MiddleCenter, true);
    // The coin label is a child of this node, so it is hidden and shown together with the open
    // chest.
    open->SetActive(false);
    item->m_objTaked = open;
    return item;
}

}  // namespace

UIPopUp* ChestPopUpBuilder::Build(Node& root) {
    Node* panel = PopUpLook::Panel(root, {kPanelWidth, kPanelHeight});
    auto* popup = root.AddComponent<UIPopUpChest>();
    popup->m_txtTitle = PopUpLook::Title(*panel, SceneStyle::Term("CHEST_TITLE"));

    // The keys held, in a dark pill.
    Platform::Image* keyBar = RewardLook::Shape(*panel, "Keys", Place::Centre({0, 380}, {420, 130}),
                                                {0.08f, 0.05f, 0.18f, 0.7f}, {0.08f, 0.05f, 0.18f, 0.7f}, 65);
    // Centres fall at -124, 0 and 124; slots of 104 leave gaps of 20 and span 352 of the pill's
    // 420.
    for (int i = 0; i < 3; ++i)
        popup->m_imgKeys.push_back(
            RewardLook::KeySlot(keyBar->GetNode(), "Key" + std::to_string(i + 1), {(i - 1) * 124.0f, 0}, 104));
    // Holds two colours, despite the name: StarOff at index 0 and Gold at index 1.
    popup->m_sprKey = {SceneStyle::StarOff, SceneStyle::Gold};

    // Measured from the panel's centre, this box runs from 290 down to -70, between the key bar's
    // lower edge at 315 and the warning's upper edge at -105.
    Node* chests = UiFactory::CreateBox(*panel->GetScene(), "Chests", panel, Place::Centre({0, 110}, {900, 360}));
    // Centres fall at -290, 0 and 290, which leaves 20 between chests of 270. The list keeps them
    // in order from left to right.
    for (int i = 0; i < 3; ++i) popup->m_listChestItem.push_back(Chest(*chests, i, (i - 1) * 290.0f));

    Node* tip = UiFactory::CreateBox(*panel->GetScene(), "Tip", panel, Place::Centre({0, -150}, {840, 70}));
    UiFactory::AddText(*tip, SceneStyle::Term("CHEST_TIP"), 40, SceneStyle::TextDim,
                       Platform::Text::Alignment::MiddleCenter);
    popup->m_objTip = tip;

    // Shares its centre with the tip, so the two overlap whenever both are visible.
    Node* warning = UiFactory::CreateBox(*panel->GetScene(), "Warning", panel, Place::Centre({0, -150}, {640, 90}));
    popup->m_canvasWarning = warning->AddComponent<Platform::CanvasGroup>();
    // The group's alpha covers the pill and its text together, so one number fades the whole
    // warning while its node stays active.
    popup->m_canvasWarning->alpha = 0;
    RewardLook::Shape(*warning, "Pill", Place::Fill(), {0.85f, 0.18f, 0.30f, 0.95f}, {0.62f, 0.08f, 0.20f, 0.95f}, 45);
    UiFactory::AddText(*UiFactory::CreateBox(*panel->GetScene(), "Text", warning, Place::Fill()),
                       SceneStyle::Term("CHEST_NO_KEY"), 40, SceneStyle::Text, Platform::Text::Alignment::MiddleCenter,
                       true);

    // A wrapper around the button, so the popup can reach the whole area through
    // m_objButtonTakeArea and the button through m_btnAdsKey.
    Node* takeArea = UiFactory::CreateBox(*panel->GetScene(), "ButtonTakeArea", panel,
                                          Place::Centre({0, -300}, {700, 140}));
    popup->m_btnAdsKey = SceneStyle::PillButton(*panel->GetScene(), takeArea, "ButtonAdsKey", Place::Centre({0, 0}, {640, 130}),
                                                SceneStyle::Term("CHEST_KEYS_ADS"), "OnButtonAdsKey", {},
                                                SceneStyle::Pink, SceneStyle::PinkDeep, 46);
    popup->m_objButtonTakeArea = takeArea;

    popup->m_btnClosePopUp = PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 110, 420);
    // Switches off the whole node, so neither the button's face nor its label shows at first.
    popup->m_btnClosePopUp->GetNode().SetActive(false);
    return popup;
}

}  // namespace Quillfen
