#include "scenes/HomeSceneBuilder.h"

#include <string>

#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ImportSongPopUpBuilder.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/SceneStyle.h"
#include "scenes/SongRowBuilder.h"
#include "scenes/WideScreenLayout.h"
#include "platform/ui/Canvas.h"
#include "ui/UIBannerAutoResize.h"
#include "ui/UIButtonDisplay.h"
#include "ui/UIMenuHomeController.h"
#include "ui/UIPopUpAchievement.h"
#include "ui/UIPopUpCalibration.h"
#include "ui/UIPopUpManager.h"
#include "ui/UISongList.h"
#include "ui/UISongListItem.h"
#include "ui/UiSongListSlideTop.h"
#include "ui/UIUserController.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;
using Align = Platform::Text::Alignment;

namespace {

constexpr int kTabColumns = 4;
constexpr float kTabGap = 14;
constexpr float kTabHeight = 84;
constexpr float kBarHeight = 200;
constexpr float kWideColumn = 1320;

// A round icon button of the user bar.
Platform::Button* RoundButton(Platform::Scene& scene, Node* parent, const std::string& name, const Place& place,
                              const std::string& glyph, const std::string& action, std::function<void()> onClick) {
    return S::PillButton(scene, parent, name, place, glyph, action, std::move(onClick), {0.36f, 0.26f, 0.62f, 1},
                         {0.20f, 0.13f, 0.40f, 1}, 52);
}

// One tab of the bar, in a grid of kTabColumns after the ones already there.
UIButtonDisplay* Tab(Platform::Scene& scene, Node& bar, const std::string& label) {
    const auto index = static_cast<int>(bar.GetChildren().size());
    const float column = static_cast<float>(index % kTabColumns);
    const float row = static_cast<float>(index / kTabColumns);
    const float share = 1.0f / kTabColumns;
    const Place place{{column * share, 1}, {(column + 1) * share, 1}, {0.5f, 1}, {0, -row * (kTabHeight + kTabGap)},
                      {-kTabGap, kTabHeight}};
    Node* node = UiFactory::CreateBox(scene, "Tab", &bar, place);
    UiFactory::AddPanel(*node, {0.2f, 0.14f, 0.36f, 0.9f}, {0.2f, 0.14f, 0.36f, 0.9f}, kTabHeight / 2);
    auto* display = node->AddComponent<UIButtonDisplay>();
    display->m_txtContent = S::Label(scene, node, "Label", Place::Fill(), label, 34, S::TextDim, Align::MiddleCenter, true);
    display->m_button = UiFactory::AddButton(*node, "OnButtonChangeTabView", {});
    return display;
}

}  // namespace

void HomeSceneBuilder::Build(Platform::Scene& scene) {
    Node* canvas = S::ScreenCanvas(scene, "HomeCanvas");

    // Home themes: a decoration set each, the configured one shows.
    Node* themes = UiFactory::CreateBox(scene, "Themes", canvas, Place::Fill());
    std::vector<Node*> themeObjects;
    const Platform::Color glows[] = {{1.0f, 0.36f, 0.68f, 0.10f}, {0.30f, 0.86f, 1.0f, 0.10f}, {1.0f, 0.84f, 0.26f, 0.09f}};
    for (const auto& glow : glows) {
        Node* theme = UiFactory::CreateBox(scene, "Theme", themes, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {160, -420}, {760, 760}});
        UiFactory::AddPanel(*theme, glow, {glow.r, glow.g, glow.b, 0}, 380)->raycastTarget = false;
        themeObjects.push_back(theme);
    }

    // The board holds everything but the sky: it gives up the banner's room at the top or bottom.
    Node* board = UiFactory::CreateBox(scene, "Board", canvas, Place::Fill());

    // The user bar: the game's name, the coins (tap: the shop) and settings.
    Node* bar = UiFactory::CreateBox(scene, "UserBar", board, Place::TopBand(0, kBarHeight));
    UiFactory::AddPanel(*bar, {0.10f, 0.05f, 0.24f, 0.92f}, {0.10f, 0.05f, 0.24f, 0.0f}, 0);
    auto* user = bar->AddComponent<UIUserController>();
    S::Label(scene, bar, "Title", {{0, 0}, {1, 1}, {0, 0.5f}, {36, 0}, {-800, 0}}, "QUILLFEN", 36, S::Text,
             Align::MiddleLeft, true);
    user->m_txtCoin = S::CoinBadge(scene, bar, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-170, 0}, {300, 96}}, 48);
    Node* badge = user->m_txtCoin->GetNode().GetParent();
    UiFactory::AddButton(*badge, "OnButtonShop", [user] { user->OnButtonShop(); });
    RoundButton(scene, bar, "ButtonShop", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-480, 0}, {96, 96}}, "+", "OnButtonShop",
                [user] { user->OnButtonShop(); });
    RoundButton(scene, bar, "ButtonSetting", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {110, 96}}, "\u2630",
                "OnButtonSetting", [user] { user->OnButtonSetting(); });
    user->SetupUserInformation();
    UIPopUpManager* popups = PopUpLayerBuilder::Build(scene);
    // The achievements, in a popup over the home screen.
    RoundButton(scene, bar, "ButtonAchievement", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-592, 0}, {96, 96}}, "\u2605",
                "OnButtonAchievement", [] {
                    UIPopUpManager* popups = UIPopUpManager::Instance();
                    if (popups == nullptr) return;
                    popups->PlayButtonSound();
                    popups->CreatePopUp(UIPopUpAchievement::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                        UIPopUpManager::kAppearTime, {}, true, true);
                });
    // The music's timing against the taps, in its popup.
    RoundButton(scene, bar, "ButtonCalibrate", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-700, 0}, {96, 96}}, "\u266A",
                "OnButtonCalibrate", [] {
                    UIPopUpManager* popups = UIPopUpManager::Instance();
                    if (popups == nullptr) return;
                    popups->PlayButtonSound();
                    popups->CreatePopUp(UIPopUpCalibration::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                        UIPopUpManager::kAppearTime, {}, true, true);
                });
    canvas->AddComponent<CalibrationSuggestion>()->m_popups = popups;

    // The tab bar: all songs and favourites here; the tag tabs and "My songs" come after them.
    // As many rows of tabs as the tags need: all, favourites, the tags, my songs.
    const std::size_t tabCount =
        3 + GameManager::ParseStringToListTag(GameManager::Instance().RemoteConfigData().MenuHomeListSongTag).size();
    const float tabRows = static_cast<float>((tabCount + kTabColumns - 1) / kTabColumns);
    const float tabsHeight = tabRows * (kTabHeight + kTabGap) - kTabGap;
    const float listTop = ListTop - kTabHeight + tabsHeight;
    // The list's window runs from under the user bar to the bottom; its top room holds the header
    // (the tabs), which slides up under the user bar as the rows go up.
    const float headerHeight = listTop - kBarHeight;
    const Place windowTall{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kBarHeight / 2}, {-56, -kBarHeight}};
    Node* window = UiFactory::CreateBox(scene, "SongList", board, windowTall);
    // A landscape window keeps the tabs and rows in a column of a tablet's width in its middle.
    canvas->AddComponent<WideScreenLayout>()->Add(window->GetComponent<Platform::RectTransform>(), windowTall,
                                                  {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, -kBarHeight / 2},
                                                   {kWideColumn, -kBarHeight}});
    window->AddComponent<Platform::RectMask>();
    auto* scroller = window->AddComponent<Platform::RecyclingListView>();
    scroller->content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, 0));
    scroller->spacing = SongRowBuilder::RowSpacing;
    scroller->paddingTop = headerHeight + 8;
    scroller->paddingBottom = 40;
    Node* header = UiFactory::CreateBox(scene, "TopBackground", window, Place::TopBand(0, headerHeight));
    Node* tabs = UiFactory::CreateBox(scene, "Tabs", header,
                                      {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(222 - kBarHeight)}, {-10, tabsHeight}});
    auto* slide = canvas->AddComponent<UiSongListSlideTop>();
    slide->m_backGroundTop = header->GetComponent<Platform::RectTransform>();
    slide->m_contentPosition = window->GetComponent<Platform::RectTransform>();
    slide->m_listScroller = scroller;
    slide->m_limitBottom = UiFactory::CreateRect(scene, "LimitBottom", window, Place::TopBand(0, 0));
    // At the upper limit the whole header has gone under the user bar.
    slide->m_limmitTop = UiFactory::CreateRect(scene, "LimitTop", window, Place::TopBand(-headerHeight, 0));
    auto* list = canvas->AddComponent<UISongList>();
    slide->m_uiSongList = list;
    list->m_scrollerHideTop = slide;
    for (const char* term : {"HOME_TAB_ALL", "HOME_TAB_FAVOURITES"}) {
        const int index = static_cast<int>(list->m_btnTabViews.size());
        UIButtonDisplay* tab = Tab(scene, *tabs, S::Term(term));
        tab->AddActionButton([list, index] { list->OnButtonChangeTabView(index); });
        list->m_btnTabViews.push_back(tab);
    }
    list->m_contentTabView = tabs;
    list->m_templateButtonTab = [&scene](Node& parent, const std::string& label) { return Tab(scene, parent, label); };
    list->m_sprTabViews = {{0.2f, 0.14f, 0.36f, 0.9f}, S::Pink};
    list->m_colorTextTabViews = {S::TextDim, S::Text};

    list->m_scroller = scroller;
    list->m_songSize = SongRowBuilder::RowHeight;
    list->m_songCellView = [](Node& content) { return SongRowBuilder::Build(content); };
    list->m_objEmpty = &S::Label(scene, window, "Empty", Place::TopBand(headerHeight + 80, 200, 40), S::Term("HOME_EMPTY_TAB"), 44,
                                 S::TextDim)->GetNode();
    // The player's own songs: made from a music file.
    ImportSongPopUpBuilder::BuildHomeButton(scene, *canvas, *list);

    auto* home = canvas->AddComponent<UIMenuHomeController>();
    home->m_objThemes = themeObjects;
    home->m_userController = user;
    home->m_songList = list;
    list->m_homeController = home;
    // A toast over the list while a back press waits for the second.
    Node* notice = S::Card(scene, board, "BackNotice", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {760, 110}}, 55);
    S::Label(scene, notice, "Text", Place::Fill(), S::Term("HOME_BACK_AGAIN"), 40, S::Text, Align::MiddleCenter, true);
    notice->SetActive(false);
    home->m_objBackNotice = notice;

    // The banner's room, kept at the top or the bottom as the configuration places it.
    auto* banner = canvas->AddComponent<UIBannerAutoResize>();
    banner->m_mainCanvas = canvas->GetComponent<Platform::Canvas>();
    banner->m_boardResizer = board->GetComponent<Platform::RectTransform>();
    banner->m_topAd = UiFactory::CreateRect(scene, "TopAd", canvas, Place::TopBand(0, 0));
    banner->m_bottomAd = UiFactory::CreateRect(scene, "BottomAd", canvas, Place::BottomBand(0, 0));
}

}  // namespace Quillfen::Corvala
