/*
 * Builds the coin offer from top to bottom: balance, reward, description and buttons. The balance
 * and reward labels and both buttons are handed to the popup component, which needs them after the
 * build. The other texts are translated once here and not recorded for relabelling.
 */
#include "scenes/ShopPopUpBuilder.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpShop.h"

namespace Quillfen {

using Platform::Node;
using Platform::UiFactory;
using S = Corvala::SceneStyle;
using Place = UiFactory::Place;

UIPopUp* ShopPopUpBuilder::Build(Node& root) {
    Platform::Scene& scene = *root.GetScene();
    Node* panel = PopUpLook::Panel(root, {860, 1060});
    auto* popup = root.AddComponent<UIPopUpShop>();
    PopUpLook::Title(*panel, S::Term("SHOP_TITLE"));
    // Shows 0 until the popup writes the real balance.
    popup->m_txtCoin = S::CoinBadge(scene, panel, Place::TopBand(200, 100, 250), 48);
    // A large coin with the reward beside it.
    Node* offer = UiFactory::CreateBox(scene, "Offer", panel, Place::TopBand(340, 220, 90));
    UiFactory::AddPanel(*offer, {1, 1, 1, 0.07f}, {1, 1, 1, 0.02f}, 40)->raycastTarget = false;
    // Coin and face are discs, with radii of half their sides. The coin of 160 leaves 30 above and
    // below in the offer's 220.
    Node* coin = UiFactory::CreateBox(scene, "BigCoin", offer, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {50, 0}, {160, 160}});
    UiFactory::AddPanel(*coin, S::Gold, S::GoldDeep, 80, S::Shadow)->raycastTarget = false;
    Node* face = UiFactory::CreateBox(scene, "Face", coin, Place::Centre({0, 0}, {100, 100}));
    UiFactory::AddPanel(*face, S::GoldDeep, S::Gold, 50)->raycastTarget = false;
    // The amount starts 240 from the offer's left edge, 30 past the coin's end at 210, and stops
    // 20 before the right edge. It is empty until the popup fills it.
    popup->m_txtRewardAds = S::Label(scene, offer, "RewardAds", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {110, 0}, {-260, 0}},
                                     "", 96, S::Gold, Platform::Text::Alignment::MiddleCenter, true);
    S::Label(scene, panel, "Description", Place::TopBand(590, 120, 80), S::Term("SHOP_TEXT"), 40, S::TextDim);
    popup->m_btnViewAds = PopUpLook::MakeButton(*panel, "OnButtonViewAds", S::Term("SHOP_WATCH"), true, 250, 640);
    popup->m_btnClosePopUp = PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 100, 500);
    return popup;
}

}  // namespace Quillfen
