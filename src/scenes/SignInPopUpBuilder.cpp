/*
 * Builds the account popup: a signed-out page with the name and password fields, a signed-in page
 * with the avatar and account name, and a message and progress bar that belong to the panel and so
 * stay when the pages change. The popup component is added before the pages, because they store
 * their nodes in it. Translated captions go into its `m_terms` list with their terms. The
 * signed-out page is the one left showing at the end of the build.
 */
#include "scenes/SignInPopUpBuilder.h"

#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIAvatarImage.h"
#include "ui/UIPopUpSignIn.h"

namespace Quillfen {

namespace {

using Platform::Node;
using Platform::UiFactory;
using S = Corvala::SceneStyle;
using Place = UiFactory::Place;
using Align = Platform::Text::Alignment;

// `kSide` is the side margin that the fields, main buttons and most texts share, so they line up.
constexpr float kWidth = 900, kHeight = 1300, kSide = 70;
// The name a player chooses is at most 32 bytes; a password at most 256.
constexpr std::size_t kNameLimit = 32, kPasswordLimit = 256;

// Binds the shared helper to this popup's own term list.
Platform::Text* TermLabel(UIPopUpSignIn& popup, Node& parent, const std::string& name, const Place& place,
                          const std::string& term, int size, Platform::Color color, Align alignment, bool bold) {
    return S::TermLabel(popup.m_terms, parent, name, place, term, size, color, alignment, bold);
}

// A labelled text box; a tap on it gives it the keyboard.
Platform::InputField* Field(UIPopUpSignIn& popup, Node& page, float top, const std::string& labelTerm,
                            const std::string& hintTerm, const std::string& action, std::size_t limit) {
    Platform::Scene& scene = *page.GetScene();
    // The label is inset 10 more than the box. It takes 50 units and the box starts at 56, so a
    // whole field is 166 high: one placed at 300 ends at 466.
    TermLabel(popup, page, action.substr(2) + "Label", Place::TopBand(top, 50, kSide + 10), labelTerm, 34, S::TextDim,
              Align::MiddleLeft, true);
    // Names come from the action without its first two letters: "OnInputName" gives "InputName"
    // for the box and "InputNameLabel" for its label.
    Node* box = UiFactory::CreateBox(scene, action.substr(2), &page, Place::TopBand(top + 56, 110, kSide));
    UiFactory::AddPanel(*box, {0.07f, 0.05f, 0.16f, 1}, {0.10f, 0.08f, 0.21f, 1}, 26);
    // The button shares the node with the input field, so the tap area is the whole box.
    UiFactory::AddButton(*box, action, {});
    Platform::Text* text =
        S::Label(scene, box, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0}}, "", 44, S::Text, Align::MiddleLeft);
    // The hint has the same area as the typed text, 30 in from each side, so both start at the
    // same left edge.
    Platform::Text* hint =
        S::Label(scene, box, "Placeholder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0}}, "", 40,
                 {S::TextDim.r, S::TextDim.g, S::TextDim.b, 0.55f}, Align::MiddleLeft);
    // The hint is already faint, and the shadow that Label adds would make it look heavier.
    hint->shadowColor = Platform::Color::Clear();
    auto* field = box->AddComponent<Platform::InputField>();
    field->textComponent = text;
    field->placeholderComponent = hint;
    field->characterLimit = limit;
    // Unlike the label above the box, the hint is translated once here and not entered in
    // `m_terms`.
    field->placeholder = S::Term(hintTerm);
    return field;
}

// The second field ends at 656 and the sign-in button starts at 820. The space between is left for
// the message and progress bar that Build adds to the panel.
void SignedOutPage(UIPopUpSignIn& popup, Node& panel) {
    Platform::Scene& scene = *panel.GetScene();
    Node* page = UiFactory::CreateBox(scene, "SignedOutPage", &panel, Place::Fill());
    popup.m_objSignedOut = page;
    Platform::Text* hint = TermLabel(popup, *page, "Hint", Place::TopBand(196, 96, kSide), "SIGNIN_HINT", 34,
                                     S::TextDim, Align::MiddleCenter, false);
    // Translations differ in length, so the hint may shrink from 34 down to 26 instead of
    // overflowing.
    hint->resizeTextForBestFit = true;
    hint->resizeTextMinSize = 26;
    popup.m_inputName = Field(popup, *page, 300, "SIGNIN_NAME", "SIGNIN_NAME_HINT", "OnInputName", kNameLimit);
    popup.m_inputPassword =
        Field(popup, *page, 490, "SIGNIN_PASSWORD", "SIGNIN_PASSWORD_HINT", "OnInputPassword", kPasswordLimit);
    // Field makes a plain input, so the password type is set afterwards.
    popup.m_inputPassword->inputType = Platform::InputField::InputType::Password;
    popup.m_btnSignIn = S::PillButton(scene, page, "ButtonSignIn", Place::TopBand(820, 120, kSide), S::Term("SIGNIN_BUTTON"),
                                      "OnButtonSignIn", {}, S::Pink, S::PinkDeep, 46);
    // PillButton receives finished text, so the term is registered by hand; it must be the same
    // term that was translated for the caption.
    popup.m_terms.emplace_back(popup.m_btnSignIn->GetNode().GetComponentInChildren<Platform::Text>(true), "SIGNIN_BUTTON");
    popup.m_btnCreateAccount =
        S::PillButton(scene, page, "ButtonCreateAccount", Place::TopBand(960, 110, kSide), S::Term("SIGNIN_CREATE"),
                      "OnButtonCreateAccount", {}, PopUpLook::kSecondary, PopUpLook::kSecondary, 42);
    popup.m_terms.emplace_back(popup.m_btnCreateAccount->GetNode().GetComponentInChildren<Platform::Text>(true),
                               "SIGNIN_CREATE");
}

void SignedInPage(UIPopUpSignIn& popup, Node& panel) {
    Platform::Scene& scene = *panel.GetScene();
    Node* page = UiFactory::CreateBox(scene, "SignedInPage", &panel, Place::Fill());
    popup.m_objSignedIn = page;
    // Hung from the middle of the page's top edge, 220 down. The radius of 110 is half the side,
    // which makes the panel a disc.
    Node* avatar = UiFactory::CreateBox(scene, "Avatar", page, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -220}, {220, 220}});
    Platform::Image* disc = UiFactory::AddPanel(*avatar, S::Cyan, S::Cyan, 110, S::Shadow);
    disc->raycastTarget = false;
    popup.m_avatar = avatar->AddComponent<UIAvatarImage>();
    // The avatar component does not look for its parts here: the disc and the initial's label are
    // both assigned by hand. The label fills the disc and starts empty.
    popup.m_avatar->m_image = disc;
    popup.m_avatar->m_initial = S::Label(scene, avatar, "Initial", Place::Fill(), "", 110, S::Text, Align::MiddleCenter, true);
    TermLabel(popup, *page, "SignedInAs", Place::TopBand(470, 56, kSide), "SIGNIN_SIGNED_IN_AS", 36, S::TextDim,
              Align::MiddleCenter, false);
    popup.m_txtAccountName = S::Label(scene, page, "AccountName", Place::TopBand(530, 96, kSide), "", 64, S::Text,
                                      Align::MiddleCenter, true);
    // Account names vary in width, so the text may shrink from 64 down to 36.
    popup.m_txtAccountName->resizeTextForBestFit = true;
    popup.m_txtAccountName->resizeTextMinSize = 36;
    // The label needs no field in the popup, since `m_terms` keeps its pointer. Best fit is
    // switched on without a minimum size, so the text component's own default applies.
    TermLabel(popup, *page, "SignedInHint", Place::TopBand(636, 90, kSide), "SIGNIN_SIGNED_IN_HINT", 34, S::TextDim,
              Align::MiddleCenter, false)
        ->resizeTextForBestFit = true;
    // Has the same place and size as the create-account button on the other page.
    popup.m_btnSignOut = S::PillButton(scene, page, "ButtonSignOut", Place::TopBand(960, 110, kSide),
                                       S::Term("SIGNIN_SIGN_OUT"), "OnButtonSignOut", {}, PopUpLook::kSecondary,
                                       PopUpLook::kSecondary, 42);
    popup.m_terms.emplace_back(popup.m_btnSignOut->GetNode().GetComponentInChildren<Platform::Text>(true),
                               "SIGNIN_SIGN_OUT");
    // Both pages fill the same panel, so one has to start hidden.
    page->SetActive(false);
}

}  // namespace

// The message and the bar are added after the pages so that they draw above them.
UIPopUp* SignInPopUpBuilder::Build(Node& root) {
    Platform::Scene& scene = *root.GetScene();
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<UIPopUpSignIn>();
    Platform::Text* title = PopUpLook::Title(*panel, S::Term("SIGNIN_TITLE"));
    popup->m_terms.emplace_back(title, "SIGNIN_TITLE");
    SignedOutPage(*popup, *panel);
    SignedInPage(*popup, *panel);

    // Shared by both pages: what happens now, and the bar that runs while the service answers.
    popup->m_txtMessage = S::Label(scene, panel, "Message", Place::TopBand(690, 90, kSide), "", 36, PopUpLook::kBody,
                                   Align::MiddleCenter, true);
    popup->m_txtMessage->resizeTextForBestFit = true;
    popup->m_txtMessage->resizeTextMinSize = 24;
    Node* track = UiFactory::CreateBox(scene, "Progress", panel, Place::TopBand(786, 14, 250));
    UiFactory::AddPanel(*track, {1, 1, 1, 0.10f}, {1, 1, 1, 0.10f}, 7)->raycastTarget = false;
    Node* fill = UiFactory::CreateBox(scene, "Fill", track, Place::Fill());
    popup->m_imgProgress = UiFactory::AddPanel(*fill, S::Cyan, S::CyanDeep, 7);
    popup->m_imgProgress->raycastTarget = false;
    // The fill box always has the track's full size; the filled type shows just a share of it, so
    // progress changes by the fill amount and not by resizing.
    popup->m_imgProgress->type = Platform::Image::Type::Filled;
    popup->m_imgProgress->fillMethod = Platform::Image::FillMethod::Horizontal;
    popup->m_imgProgress->SetFillAmount(0);
    // The popup keeps the track, not the fill: the fill is its child, so hiding the track hides
    // both. It starts hidden with an amount of 0.
    popup->m_objProgress = track;
    track->SetActive(false);

    popup->m_btnClosePopUp = PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), false, 100, 500);
    // The close button's caption is registered like the others, so it follows a language change
    // too.
    popup->m_terms.emplace_back(popup->m_btnClosePopUp->GetNode().GetComponentInChildren<Platform::Text>(true), "CLOSE");
    return popup;
}

}  // namespace Quillfen
