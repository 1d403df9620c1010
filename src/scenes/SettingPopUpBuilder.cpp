/*
 * Builds the settings popup as one panel with two pages laid over each other, of which the
 * language page starts hidden. The popup component is added first, because the page functions
 * store their nodes, switches and labels in it. Translated texts are also entered in its `m_terms`
 * list with their terms, so they can be relabelled later. Buttons get an action name and an empty
 * callback, so the name is what links them to a handler.
 */
#include "scenes/SettingPopUpBuilder.h"

#include "data/QFGameConfig.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/services/Translation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "scenes/PopUpLook.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIButtonGMTool.h"
#include "ui/UIPopUpSetting.h"
#include "ui/UIPopUpSettingItem.h"

namespace Quillfen {

namespace {

using Platform::Node;
using Platform::UiFactory;
using S = Corvala::SceneStyle;
using Place = UiFactory::Place;
using Align = Platform::Text::Alignment;

// A row takes 120 units but is drawn 104 high, which leaves a gap of 16.
constexpr float kWidth = 900, kHeight = 1480, kRowHeight = 120;

// A box whose top-left corner sits `left`, `top` units in from its parent's top-left corner.
Place TopLeft(float left, float top, float width, float height) {
    // Anchor and pivot are both the top-left corner and y grows upwards, so `top` is negated: a
    // `top` of 860 becomes a y of -860.
    return {{0, 1}, {0, 1}, {0, 1}, {left, -top}, {width, height}};
}

// Binds the shared helper to this popup's own term list.
Platform::Text* TermLabel(UIPopUpSetting& popup, Node& parent, const std::string& name, const Place& place,
                          const std::string& term, int size, Platform::Color color, Align alignment, bool bold) {
    return S::TermLabel(popup.m_terms, parent, name, place, term, size, color, alignment, bold);
}

// A row with its name on the left and a pill button on the right; returns the button's label.
Platform::Text* ButtonRow(UIPopUpSetting& popup, Node& page, float top, const std::string& rowName,
                          const std::string& term, const std::string& buttonName, const std::string& action,
                          Platform::Color face, Platform::Color faceBottom, int fontSize) {
    Platform::Scene& scene = *page.GetScene();
    Node* row = UiFactory::CreateBox(scene, rowName, &page, Place::TopBand(top, kRowHeight - 16, 60));
    UiFactory::AddPanel(*row, {1, 1, 1, 0.06f}, {1, 1, 1, 0.03f}, 30)->raycastTarget = false;
    // The name runs from 20 units inside the row to 320 before its right end, exactly where the
    // button starts: 300 wide plus a margin of 20.
    TermLabel(popup, *row, "Name", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, 0}, {-340, 0}}, term, 46, S::Text,
              Align::MiddleLeft, true);
    // The label starts empty and is not entered in `m_terms`; the caller gets it back and keeps it
    // in the popup to be filled there.
    Platform::Button* button = S::PillButton(scene, row, buttonName, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {300, 80}},
                                             "", action, {}, face, faceBottom, fontSize);
    return button->GetNode().GetComponentInChildren<Platform::Text>(true);
}

// A labelled switch row: the name on the left, a pill with a knob and ON / OFF on the right.
UIPopUpSettingItem* SwitchRow(UIPopUpSetting& popup, Node& page, float top, const std::string& term,
                              const std::string& action) {
    Platform::Scene& scene = *page.GetScene();
    // The node names are cut from the action: "OnButtonMusic" gives "MusicRow" here and
    // "ButtonMusic" for the pill. An action shorter than 8 characters would make substr throw.
    Node* row = UiFactory::CreateBox(scene, action.substr(8) + "Row", &page, Place::TopBand(top, kRowHeight - 16, 60));
    UiFactory::AddPanel(*row, {1, 1, 1, 0.06f}, {1, 1, 1, 0.03f}, 30)->raycastTarget = false;
    TermLabel(popup, *row, "Name", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-130, 0}, {-300, 0}}, term, 46, S::Text,
              Align::MiddleLeft, true);
    Node* pill = UiFactory::CreateBox(scene, action.substr(2), row, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {220, 80}});
    // The item sits on the pill's node and gets its three parts by hand: the background, the knob
    // and the status text.
    auto* item = pill->AddComponent<UIPopUpSettingItem>();
    item->m_imgBG = UiFactory::AddPanel(*pill, PopUpLook::kSecondary, PopUpLook::kSecondary, 40);
    UiFactory::AddButton(*pill, action, {});
    // A knob of 64 in a pill of 80 leaves 8 above, below and to the right.
    Node* knob = UiFactory::CreateBox(scene, "Icon", pill, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {64, 64}});
    item->m_imgIcon = UiFactory::AddPanel(*knob, {1, 1, 1, 1}, {0.86f, 0.84f, 0.95f, 1}, 32);
    item->m_imgIcon->raycastTarget = false;
    // The text keeps clear of the knob: in the pill of 220 it spans 4 to 144, and the knob starts
    // at 148.
    item->m_txtStatus = S::Label(scene, pill, "Status", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-36, 0}, {-80, 0}}, "", 38,
                                 S::Text, Align::MiddleCenter, true);
    return item;
}

// Places are counted down from the panel's top. The five rows start at 210, 330, 450, 570 and 690,
// and the last ends at 794, above the links at 860.
void SettingsPage(UIPopUpSetting& popup, Node& panel) {
    Platform::Scene& scene = *panel.GetScene();
    Node* page = UiFactory::CreateBox(scene, "SettingPage", &panel, Place::Fill());
    popup.m_objSetting = page;
    popup.m_itemMusic = SwitchRow(popup, *page, 210, "SETTING_MUSIC", "OnButtonMusic");
    popup.m_itemSound = SwitchRow(popup, *page, 210 + kRowHeight, "SETTING_SOUND", "OnButtonSound");
    popup.m_itemVibration = SwitchRow(popup, *page, 210 + 2 * kRowHeight, "SETTING_VIBRATION", "OnButtonVibration");

    popup.m_txtLanguage = ButtonRow(popup, *page, 210 + 3 * kRowHeight, "LanguageRow", "SETTING_LANGUAGE",
                                    "ButtonLanguage", "OnButtonLanguage", S::Cyan, S::CyanDeep, 38);
    // The account: sign in (or the signed-in name) opens the account popup.
    popup.m_txtAccount = ButtonRow(popup, *page, 210 + 4 * kRowHeight, "AccountRow", "SETTING_ACCOUNT", "ButtonAccount",
                                   "OnButtonAccount", S::Pink, S::PinkDeep, 36);
    // The text here can be a name of varying length, so it may shrink from 36 down to 24 to fit
    // the pill.
    popup.m_txtAccount->resizeTextForBestFit = true;
    popup.m_txtAccount->resizeTextMinSize = 24;

    // The links, two by two.
    const char* links[][2] = {{"OnButtonRateUs", "SETTING_RATE"},
                              {"OnButtonMoregame", "SETTING_MORE_GAMES"},
                              {"OnButtonTerm", "SETTING_TERMS"},
                              {"OnButtonPolicy", "SETTING_PRIVACY"}};
    // The remainder picks the column and the quotient the row: link 3 lands at left 460, top 990.
    // Two links of 380 with a gap of 20 leave 60 at each side of the 900 panel. The count must
    // match the table.
    for (int i = 0; i < 4; ++i) {
        const float left = 60 + static_cast<float>(i % 2) * 400, top = 860 + static_cast<float>(i / 2) * 130;
        Platform::Button* link = S::PillButton(scene, page, std::string(links[i][0]).substr(2),
                                               TopLeft(left, top, 380, 106), S::Term(links[i][1]), links[i][0], {},
                                               PopUpLook::kSecondary, PopUpLook::kSecondary, 38);
        // PillButton takes finished text, so the term has to be registered separately or the link
        // would keep its first language.
        popup.m_terms.emplace_back(link->GetNode().GetComponentInChildren<Platform::Text>(true), links[i][1]);
    }

    // The tester's GM tool; the button hides itself outside debug mode.
    Platform::Button* gm = S::PillButton(scene, page, "ButtonGMTool", TopLeft(60, 1130, 780, 90), "GM Tool",
                                         "OnButtonGMTool", {}, S::Gold, S::GoldDeep, 38);
    gm->GetNode().AddComponent<UIButtonGMTool>();
    // The node is built in either mode and just switched off when debug mode is off.
    gm->GetNode().SetActive(QFGameConfig::Instance().IsDebugMode);
}

void LanguagePage(UIPopUpSetting& popup, Node& panel) {
    Platform::Scene& scene = *panel.GetScene();
    Node* page = UiFactory::CreateBox(scene, "LanguagePage", &panel, Place::Fill());
    popup.m_objLanguage = page;
    // Starts level with the first settings row. Each button is 106 high with a gap of 24, and
    // nothing here scrolls, so each language moves the back button 130 lower.
    float top = 210;
    for (const std::string& code : Platform::Translation::AvailableLanguages()) {
        UIPopUpSetting::LanguageChoice choice;
        choice.code = code;
        // The language buttons all share one action name, so the stored pair of code and button is
        // what tells them apart.
        choice.button = S::PillButton(scene, page, "Language_" + code, Place::TopBand(top, 106, 120),
                                      Platform::Translation::LanguageName(code), "OnButtonSelectLanguage", {},
                                      PopUpLook::kSecondary, PopUpLook::kSecondary, 44);
        // PillButton returns just the button, so its panel is fetched from the same node.
        choice.background = choice.button->GetNode().GetComponent<Platform::Image>();
        popup.m_languages.push_back(choice);
        top += 130;
    }
    // Uses the same action as the language row on the settings page, so one handler serves both
    // directions. With two languages it starts at 500.
    Platform::Button* back = S::PillButton(scene, page, "ButtonLanguageBack", Place::TopBand(top + 30, 100, 260), "",
                                           "OnButtonLanguage", {}, S::Cyan, S::CyanDeep, 40);
    // The button is built with an empty caption; this entry is what ties it to its text.
    popup.m_terms.emplace_back(back->GetNode().GetComponentInChildren<Platform::Text>(true), "SETTING_BACK");
    page->SetActive(false);
}

}  // namespace

// The component must exist before the pages are built, since both write into it. The title and the
// close button are made here because they belong to neither page.
UIPopUp* SettingPopUpBuilder::Build(Node& root) {
    Node* panel = PopUpLook::Panel(root, {kWidth, kHeight});
    auto* popup = root.AddComponent<UIPopUpSetting>();
    Platform::Text* title = PopUpLook::Title(*panel, S::Term("SETTINGS"));
    popup->m_terms.emplace_back(title, "SETTINGS");
    SettingsPage(*popup, *panel);
    LanguagePage(*popup, *panel);
    popup->m_btnClosePopUp = PopUpLook::MakeButton(*panel, "OnButtonClose", ScriptLocalization::CLOSE(), true, 110, 500);
    popup->m_terms.emplace_back(popup->m_btnClosePopUp->GetNode().GetComponentInChildren<Platform::Text>(true), "CLOSE");
    return popup;
}

}  // namespace Quillfen
