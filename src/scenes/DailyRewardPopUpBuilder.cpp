/*
 * Assembles the daily reward popup from plain shapes and text, and hands its parts to the
 * component that drives them. Build places the seven tiles in day order, then the hidden coin
 * burst and the two take buttons; Tile makes one day's nodes and gives their pointers to its own
 * item. Tile builds the marks for today, taken and locked on each tile alike and picks none of
 * them, so the state of a day is not decided here. Shapes meant to lie on top are made after the
 * ones they cover.
 */
#include "scenes/DailyRewardPopUpBuilder.h"

#include <string>

#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/PopUpLook.h"
#include "scenes/RewardLook.h"
#include "scenes/SceneStyle.h"
#include "ui/UIPopUpDailyReward.h"
#include "ui/UIPopUpDailyRewardItem.h"

namespace Quillfen {

using Corvala::SceneStyle;
using Platform::Color;
using Platform::Node;
using Platform::UiFactory;
using Platform::Vector2;
using Place = UiFactory::Place;

namespace {

constexpr float kPanelWidth = 960, kPanelHeight = 1360;
constexpr float kCellWidth = 200, kCellHeight = 250, kGap = 24;
constexpr Color kTileTop{0.27f, 0.20f, 0.48f, 1};
constexpr Color kTileBottom{0.17f, 0.12f, 0.33f, 1};

// Puts the day into the first {0} of the translated term: "Day {0}" with 3 gives "Day 3". A term
// without the placeholder comes back unchanged.
std::string DayLabel(int day) {
    std::string text = SceneStyle::Term("DAILY_REWARD_DAY");
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(day));
    return text;
}

// One tile; the wide last tile shows a heap of coins.
UIPopUpDailyRewardItem* Tile(Node& cells, int index, Vector2 centre, float width) {
    Node* node = UiFactory::CreateBox(*cells.GetScene(), "Day" + std::to_string(index + 1), &cells,
                                      Place::Centre(centre, {width, kCellHeight}));
    auto* item = node->AddComponent<UIPopUpDailyRewardItem>();
    // Today's tile stands out with a pink glow around a brighter frame.
    Platform::Image* glow = RewardLook::Shape(*node, "Choosen", Place::Fill(-8), SceneStyle::Pink, SceneStyle::PinkDeep, 34);
    glow->shadowColor = {1.0f, 0.40f, 0.70f, 0.9f};
    glow->shadowOffset = {0, 0};
    glow->shadowSoftness = 28;
    item->m_objChoosen = &glow->GetNode();
    Platform::Image* tile = RewardLook::Shape(*node, "Tile", Place::Fill(), kTileTop, kTileBottom, 28);
    tile->shadowColor = SceneStyle::Shadow;
    tile->shadowOffset = {0, -6};
    tile->shadowSoftness = 12;

    item->m_txtDay = UiFactory::AddText(*UiFactory::CreateBox(*node->GetScene(), "DayLabel", node,
                                                              Place::TopBand(14, 48, 8)),
                                        DayLabel(index + 1), 34, SceneStyle::TextDim,
                                        Platform::Text::Alignment::MiddleCenter, true);
    item->m_colorTextDay = {SceneStyle::TextDim, SceneStyle::Text};

    // Only the seventh tile is wider than a cell, 424 against 200.
    const bool wide = width > kCellWidth;
    Node* coins = UiFactory::CreateBox(*node->GetScene(), "Coin", node, Place::Fill());
    if (wide) {
        RewardLook::Coin(*coins, "CoinBack", {-70, 10}, 78);
        RewardLook::Coin(*coins, "CoinRight", {70, 10}, 78);
        // Made last so that it lies in front of the two side coins.
        RewardLook::Coin(*coins, "CoinFront", {0, 2}, 96);
    } else {
        RewardLook::Coin(*coins, "CoinIcon", {0, 4}, 92);
    }
    item->m_objCoin = coins;

    // Taken: a dim veil with a green tick.
    Node* taken = UiFactory::CreateBox(*node->GetScene(), "Taked", node, Place::Fill());
    // The veil comes after the coins and the day label and dims them; the reward text is made
    // later and stays clear of it.
    RewardLook::Shape(*taken, "Veil", Place::Fill(), {0.05f, 0.03f, 0.12f, 0.55f}, {0.05f, 0.03f, 0.12f, 0.55f}, 28);
    RewardLook::Shape(*taken, "Badge", Place::Centre({0, 4}, {96, 96}), SceneStyle::Green, SceneStyle::GreenDeep, 48);
    UiFactory::AddText(*UiFactory::CreateBox(*node->GetScene(), "Tick", taken, Place::Centre({0, 4}, {96, 96})),
                       "\u2713", 64, SceneStyle::Text, Platform::Text::Alignment::MiddleCenter, true);
    item->m_objTaked = taken;

    // Locked: a small padlock in the corner.
    Node* lock = UiFactory::CreateBox(*node->GetScene(), "Lock", node,
                                      {{1, 1}, {1, 1}, {1, 1}, {-10, -58}, {36, 40}});
    RewardLook::Shape(*lock, "Shackle", Place::Centre({0, 10}, {24, 26}), SceneStyle::TextDim, SceneStyle::TextDim, 12);
    // The hole is no real gap but a patch in kTileTop, which blends in only while the lock sits
    // near the top of the tile's gradient.
    RewardLook::Shape(*lock, "ShackleHole", Place::Centre({0, 8}, {12, 18}), kTileTop, kTileTop, 6);
    RewardLook::Shape(*lock, "Body", Place::Centre({0, -6}, {34, 24}), SceneStyle::TextDim, SceneStyle::StarOff, 6);
    item->m_objLock = lock;

    item->m_txtReward = UiFactory::AddText(*UiFactory::CreateBox(*node->GetScene(), "Reward", node,
                                                                 Place::BottomBand(14, 54, 8)),
                                           "+0", 42, SceneStyle::Gold, Platform::Text::Alignment::MiddleCenter, true);
    return item;
}

}  // namespace

UIPopUp* DailyRewardPopUpBuilder::Build(Node& root) {
    Node* panel = PopUpLook::Panel(root, {kPanelWidth, kPanelHeight});
    auto* popup = root.AddComponent<UIPopUpDailyReward>();
    popup->m_txtTitle = PopUpLook::Title(*panel, SceneStyle::Term("DAILY_REWARD_TITLE"));
    PopUpLook::Body(*panel, 190, 260, SceneStyle::Term("DAILY_REWARD_TEXT"), 36,
                    Platform::Text::Alignment::MiddleCenter);

    // Room for the grid: four cells and three gaps are 872 wide, two rows and one gap 524 high.
    Node* cells = UiFactory::CreateBox(*panel->GetScene(), "Cells", panel, Place::Centre({0, 110}, {880, 540}));
    // Four tiles on the first row, two and the wide seventh on the second.
    const float firstX = -(kCellWidth + kGap) * 1.5f, topY = (kCellHeight + kGap) / 2, bottomY = -topY;
    // Columns fall at x -336, -112, 112 and 336, rows at y 137 and -137. The list is filled in day
    // order, so entry i is day i + 1.
    for (int i = 0; i < 4; ++i)
        popup->m_listItemReward.push_back(Tile(*cells, i, {firstX + i * (kCellWidth + kGap), topY}, kCellWidth));
    for (int i = 4; i < 6; ++i)
        popup->m_listItemReward.push_back(
            Tile(*cells, i, {firstX + (i - 4) * (kCellWidth + kGap), bottomY}, kCellWidth));
    const float wideWidth = 2 * kCellWidth + kGap;
    // Width 424 centred on 224 spans x 12 to 436, just the third and fourth columns with the gap
    // between them.
    popup->m_listItemReward.push_back(Tile(*cells, 6, {firstX + 2.5f * (kCellWidth + kGap), bottomY}, wideWidth));

    // The coin burst over the tile being paid (placed there by the take).
    Node* fx = UiFactory::CreateBox(*panel->GetScene(), "FxTakeCoin", cells, Place::Centre({0, 0}, {kCellWidth, kCellHeight}));
    Platform::Image* burst = RewardLook::Shape(*fx, "Burst", Place::Fill(-20), {1, 0.9f, 0.4f, 0.35f},
                                               {1, 0.7f, 0.2f, 0.05f}, 60);
    burst->shadowColor = {1, 0.82f, 0.3f, 0.9f};
    burst->shadowOffset = {0, 0};
    burst->shadowSoftness = 40;
    RewardLook::Coin(*fx, "Spark0", {-60, 70}, 40);
    RewardLook::Coin(*fx, "Spark1", {64, 84}, 34);
    RewardLook::Coin(*fx, "Spark2", {0, 112}, 46);
    // Off until a take shows it. It is a child of cells like the tiles, so a tile's position can
    // be used for it as it is, and being made after them it covers them.
    fx->SetActive(false);
    popup->m_fxTakeCoin = fx;

    // Both buttons are centred on the panel's bottom edge: this one spans 265 to 395 above it, the
    // next 110 to 230. The popup gets their pointers, as the click handlers passed here are empty.
    popup->m_btnTakeAds = SceneStyle::PillButton(*panel->GetScene(), panel, "ButtonTakeAds",
                                                 {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 330}, {640, 130}},
                                                 SceneStyle::Term("DAILY_REWARD_TAKE_ADS"), "OnButtonTakeAds", {},
                                                 SceneStyle::Pink, SceneStyle::PinkDeep, 46);
    popup->m_btnTake = SceneStyle::PillButton(*panel->GetScene(), panel, "ButtonTake",
                                              {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 170}, {640, 120}},
                                              SceneStyle::Term("DAILY_REWARD_TAKE"), "OnButtonTake", {},
                                              SceneStyle::CyanDeep, {0.06f, 0.30f, 0.56f, 1}, 44);
    return popup;
}

}  // namespace Quillfen
