/*
 * Builds the node tree of the continue popup in code and offers it as a template that pairs the
 * popup's name with Build. Build lays out the root and the panel, then stores pointers to the
 * ring, the seconds text, the video group, the close button and the notice in the UIPopUpContinue
 * on the root. The countdown itself is not run here; these nodes are what the popup component gets
 * to work with.
 */
#include "scenes/ContinuePopUpTemplate.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/PopUpLook.h"
#include "scoring/UIPopUpContinue.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpResources.h"

namespace Quillfen::Corvala {
namespace {

using Platform::Image;
using Platform::Node;
using Platform::Text;

// Hangs the ring from the middle of the panel's top edge: with top 205 and size 380 it spans x
// -190 to 190 and y -585 to -205. It takes no touches.
Image* Ring(Node& panel, const char* name, Platform::Color color, float top, float size) {
    Node* node = PopUpLook::Child(panel, name);
    PopUpLook::Rect(*node, {0.5f, 1}, {0.5f, 1}, {-size / 2, -top - size}, {size / 2, -top});
    auto* image = node->AddComponent<Image>();
    image->spriteName = ContinuePopUpTemplate::kRingSprite;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

UIPopUp* Build(Node& root) {
    // Taps that miss the panel land on the whole-screen catcher behind it.
    PopUpLook::Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* catcher = root.AddComponent<Image>();
    catcher->color = {0, 0, 0, 0};
    // The listener for this button is added near the end of Build, since it needs popup, which
    // does not exist yet at this point.
    auto* outside = root.AddComponent<Platform::Button>();
    outside->actionName = "OnButtonOutside";

    Node* panel = PopUpLook::Panel(root, {860, 1060});
    auto* popup = root.AddComponent<UIPopUpContinue>();
    PopUpLook::Title(*panel, ScriptLocalization::Get("CONTINUE_TITLE"));

    constexpr float kRingTop = 205, kRingSize = 380;
    Ring(*panel, "RingBack", {1, 1, 1, 0.12f}, kRingTop, kRingSize);
    // Lies exactly over RingBack, which stays a full, faint circle while this one can be filled by
    // angle.
    popup->m_fillCircle = Ring(*panel, "Ring", PopUpLook::kPrimary, kRingTop, kRingSize);
    popup->m_fillCircle->type = Image::Type::Filled;
    popup->m_fillCircle->fillMethod = Image::FillMethod::Radial360;
    Node* seconds = PopUpLook::Child(*panel, "TimeRemaining");
    PopUpLook::Rect(*seconds, {0.5f, 1}, {0.5f, 1}, {-kRingSize / 2, -kRingTop - kRingSize},
                    {kRingSize / 2, -kRingTop});
    popup->m_txtTimeRemaining = seconds->AddComponent<Text>();
    popup->m_txtTimeRemaining->fontName = "Bold";
    popup->m_txtTimeRemaining->fontSize = 170;
    popup->m_txtTimeRemaining->color = PopUpLook::kTitle;
    popup->m_txtTimeRemaining->alignment = Text::Alignment::MiddleCenter;

    // The video button, in its group.
    Node* adsGroup = PopUpLook::Child(*panel, "AdsContinue");
    PopUpLook::Rect(*adsGroup, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popup->m_objAdsContinue = adsGroup;
    Platform::Button* video =
        PopUpLook::MakeButton(*adsGroup, "OnButtonReviveAds", ScriptLocalization::Get("CONTINUE_WATCH"), true, 280, 640);
    video->AddListener([popup] { popup->OnButtonReviveAds(); });
    popup->m_btnClosePopUp =
        PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::Get("CONTINUE_NO_THANKS"), false, 120, 460);
    outside->AddListener([popup] { popup->OnButtonOutside(); });

    // The notice when no video could be shown, over the ring's lower part.
    Node* notice = PopUpLook::Child(*panel, "NotifiAds");
    // Runs from y -705 to -545, so its top 40 units cover the ring, whose lower edge is at -585.
    PopUpLook::Rect(*notice, {0.5f, 1}, {0.5f, 1}, {-380, -kRingTop - kRingSize - 120}, {380, -kRingTop - kRingSize + 40});
    auto* noticeBack = notice->AddComponent<Image>();
    noticeBack->color = PopUpLook::kSecondary;
    noticeBack->cornerRadius = 36;
    noticeBack->raycastTarget = false;
    popup->m_canvasNotifiAds = notice->AddComponent<Platform::CanvasGroup>();
    Text* noticeText = PopUpLook::Body(*notice, 10, 150, ScriptLocalization::Get("CONTINUE_NO_VIDEO"), 38,
                                       Text::Alignment::MiddleCenter);
    noticeText->color = PopUpLook::kTitle;
    return popup;
}

}  // namespace

const UIPopUpTemplate& ContinuePopUpTemplate::Template() {
    // Made on the first call and shared by later ones, so the returned reference stays valid.
    static const UIPopUpTemplate t{UIPopUpResources::NameOfPath(kResourcePath), Build};
    return t;
}

}  // namespace Quillfen::Corvala
