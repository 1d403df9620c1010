/*
 * Creates the node tree of one song row and hands the pieces to a UISongListItem. The item is
 * added to the row before the other parts exist, so that they can be stored in its fields and the
 * buttons can call back into it. Alternative colours for the card, disc, stars and heart are
 * handed over in the same way. Controls for different song states are built together, some on the
 * same spot, and choosing between them is not done here.
 */
#include "scenes/SongRowBuilder.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneStyle.h"
#include "ui/UISongListItem.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;
using Align = Platform::Text::Alignment;

// The parent must already belong to a scene, because that scene creates the nodes. The returned
// item has no song yet: its name, author and prices are empty texts.
UISongListItem* SongRowBuilder::Build(Node& parent) {
    Platform::Scene& scene = *parent.GetScene();
    // Each row starts at offset 0 from the parent's top, so spreading several rows out is up to
    // the caller or the parent.
    Node* row = UiFactory::CreateBox(scene, "SongItem", &parent, Place::TopBand(0, RowHeight));
    auto* item = row->AddComponent<UISongListItem>();

    // The keyboard focus: a bright frame just outside the card.
    Node* focus = UiFactory::CreateBox(scene, "Focus", row, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -14}});
    // The frame is 12 by 14 smaller than the row and the card 24 by 26 smaller, so 6 units of
    // frame show on each side of the card.
    auto* frame = UiFactory::AddPanel(*focus, S::Cyan, S::CyanDeep, 44);
    frame->raycastTarget = false;
    focus->SetActive(false);
    item->m_objFocus = focus;

    Node* card = UiFactory::CreateBox(scene, "Card", row, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -26}});
    item->m_imgBG = UiFactory::AddPanel(*card, S::CardTop, S::CardBottom, 40, {0, 0, 0, 0.35f});
    item->m_imgBG->shadowSoftness = 14;
    // The first pair repeats the colours the panel was just built with, so entry 0 is the look the
    // row starts in. The disc's list below follows the same rule.
    item->m_sprsBG = {{S::CardTop, S::CardBottom}, {{0.22f, 0.17f, 0.46f, 0.94f}, {0.12f, 0.09f, 0.28f, 0.94f}}};

    // The disc: tap it to hear the song; a radial cover with the percentage while it downloads.
    Node* disc = UiFactory::CreateBox(scene, "Disc", card, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {26, 0}, {160, 160}});
    // A corner radius of 80 on a 160 square gives a full circle; the hole does the same with 29 on
    // 58.
    item->m_imgCD = UiFactory::AddPanel(*disc, S::Pink, S::PinkDeep, 80);
    item->m_sprsCD = {{S::Pink, S::PinkDeep}, {S::Cyan, S::CyanDeep}, {S::Green, S::GreenDeep}, {S::Gold, S::GoldDeep}};
    item->m_sprsCDTheme = {{{0.55f, 0.35f, 1.0f, 1}, {0.30f, 0.14f, 0.70f, 1}},
                           {{1.0f, 0.50f, 0.30f, 1}, {0.80f, 0.24f, 0.12f, 1}},
                           {{0.30f, 1.0f, 0.80f, 1}, {0.08f, 0.60f, 0.52f, 1}}};
    Node* hole = UiFactory::CreateBox(scene, "Hole", disc, Place::Centre({0, 0}, {58, 58}));
    // The hole ignores taps so that they reach the button, which sits on the disc node itself.
    UiFactory::AddPanel(*hole, {0.08f, 0.04f, 0.18f, 0.9f}, {0.08f, 0.04f, 0.18f, 0.9f}, 29)->raycastTarget = false;
    // Entry 0 is the play mark and entry 1 the pause bars. Both fill the same disc and neither is
    // hidden here.
    item->m_objPlaying[0] = &S::Label(scene, disc, "Listen", Place::Fill(), "\u25B6", 34, S::Text, Align::MiddleCenter, true)->GetNode();
    item->m_objPlaying[1] = &S::Label(scene, disc, "Listening", Place::Fill(), "\u275A\u275A", 30, S::Text, Align::MiddleCenter, true)->GetNode();
    UiFactory::AddButton(*disc, "OnButtonListening", [item] { item->OnButtonListening(); });
    Node* cover = UiFactory::CreateBox(scene, "Downloading", disc, Place::Fill());
    item->m_imgDownloadingPreview = UiFactory::AddPanel(*cover, {0, 0, 0, 0.6f}, {0, 0, 0, 0.6f}, 80);
    item->m_imgDownloadingPreview->type = Platform::Image::Type::Filled;
    item->m_imgDownloadingPreview->fillMethod = Platform::Image::FillMethod::Radial360;
    item->m_imgDownloadingPreview->raycastTarget = false;
    item->m_txtDownloadingPreview = S::Label(scene, cover, "Percent", Place::Fill(), "0%", 34, S::Text, Align::MiddleCenter, true);
    // The percentage is a child of the cover, so this one switch hides or shows both.
    cover->SetActive(false);

    // The text starts at 214, which is 28 past the disc's right edge (26 + 160). Its width is the
    // card's less 480, so it ends 266 from the right, 26 short of the leftmost star, which reaches
    // 192 + 48 = 240.
    item->m_txtName = S::Label(scene, card, "Name", {{0, 0.5f}, {1, 1}, {0, 0.5f}, {214, -4}, {-480, -24}}, "", 46, S::Text,
                               Align::LowerLeft, true);
    // A long name on a narrow row gets a smaller font before it runs into the stars.
    item->m_txtName->resizeTextForBestFit = true;
    item->m_txtName->resizeTextMinSize = 30;
    item->m_txtAuthor = S::Label(scene, card, "Author", {{0, 0}, {1, 0.5f}, {0, 0.5f}, {214, 8}, {-480, -24}}, "", 34,
                                 S::TextDim, Align::UpperLeft);

    // Stars and the favourite heart, top right.
    for (int i = 0; i < 3; ++i)
        item->m_imgStars[static_cast<std::size_t>(i)] =
            S::Star(scene, card, "Star", {{1, 1}, {1, 1}, {1, 1}, {-96 - 48.0f * static_cast<float>(2 - i), -14}, {48, 48}}, 40, false);
    item->m_sprStar = {S::StarOff, S::Gold};
    // The heart covers 22 to 86 units from the card's right edge, which leaves 10 before the
    // nearest star at 96.
    item->m_imgFavorite = S::Label(scene, card, "Favorite", {{1, 1}, {1, 1}, {1, 1}, {-22, -10}, {64, 60}}, "\u2665", 50,
                                   S::StarOff, Align::MiddleCenter, true);
    item->m_sprFavorite = {S::StarOff, S::Pink};
    // An unseen panel takes the heart's taps.
    UiFactory::AddPanel(item->m_imgFavorite->GetNode(), Platform::Color::Clear(), Platform::Color::Clear(), 0);
    UiFactory::AddButton(item->m_imgFavorite->GetNode(), "OnButtonFavorite", [item] { item->OnButtonFavorite(); });

    // The controls of the song's state, bottom right.
    const Place action{{1, 0}, {1, 0}, {1, 0}, {-24, 22}, {210, 86}};
    // Play, coin, ads and the not-for-sale text share this one rectangle, so they overlap unless a
    // single one is active.
    item->m_btnPlay = &S::PillButton(scene, card, "ButtonPlay", action, S::Term("BUTTON_PLAY"), "OnButtonPlay",
                                     [item] { item->OnButtonPlay(); }, S::Pink, S::PinkDeep, 40)->GetNode();
    item->m_btnCoin = &S::PillButton(scene, card, "ButtonCoin", action, "", "OnButtonBuyCoin",
                                     [item] { item->OnButtonBuyCoin(); }, S::Gold, S::GoldDeep, 40)->GetNode();
    // The button was made with an empty text; the price is written through this pointer. It relies
    // on PillButton naming its text child "Label".
    item->m_txtPriceCoin = item->m_btnCoin->Find("Label")->GetComponent<Platform::Text>();
    item->m_btnAds = &S::PillButton(scene, card, "ButtonAds", action, "\u25B6 " + S::Term("BUTTON_AD"), "OnButtonUnlockAds",
                                    [item] { item->OnButtonUnlockAds(); }, S::Cyan, S::CyanDeep, 38)->GetNode();
    // This slot ends 248 from the right, 14 clear of the main control, which reaches 24 + 210 =
    // 234.
    item->m_btnCoinSub = &S::PillButton(scene, card, "ButtonCoinSub", {{1, 0}, {1, 0}, {1, 0}, {-248, 22}, {170, 86}}, "",
                                        "OnButtonBuyCoinSub", [item] { item->OnButtonBuyCoinSub(); }, S::Gold, S::GoldDeep, 38)
                             ->GetNode();
    item->m_txtCoinSub = item->m_btnCoinSub->Find("Label")->GetComponent<Platform::Text>();
    item->m_objNotForSale = &S::Label(scene, card, "NotForSale", action, S::Term("SONG_NOT_FOR_SALE"), 34, S::TextDim,
                                      Align::MiddleCenter, true)->GetNode();
    // It shares its right edge with the second coin button, so these two also overlap when both
    // are active.
    item->m_btnLeaderboard = &S::PillButton(scene, card, "ButtonLeaderboard", {{1, 0}, {1, 0}, {1, 0}, {-248, 22}, {150, 86}},
                                            S::Term("BUTTON_RANKS"), "OnButtonLeaderboard", [item] { item->OnButtonLeaderboard(); },
                                            {0.34f, 0.26f, 0.60f, 1}, {0.22f, 0.16f, 0.44f, 1}, 32)
                                 ->GetNode();
    return item;
}

}  // namespace Quillfen::Corvala
