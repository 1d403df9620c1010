/*
 * Fills the song list for the chosen tab and serves its rows to a recycling list view. SetUpTabs
 * builds the tag tabs and the player's own songs tab once. RefreshUI then copies the songs of the
 * current tab into m_listSongData, recolours the tabs and reloads the view, which asks back
 * through the GetNumberOfCells and GetCellView methods. A scroll position is kept for each tab.
 * Tab presses, the ListSongRefresh event and ShowSong all go through RefreshUI, so the rows and
 * their count change together.
 */
#include "ui/UISongList.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/LocalSongCatalogue.h"
#include "data/ProfileManager.h"
#include "level/EventInGameConfig.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIButtonDisplay.h"
#include "ui/UIPopUpManager.h"
#include "ui/UISongListItem.h"

namespace Quillfen {

void UISongList::Start() {
    SetUpTabs();
    RefreshUI();
}

void UISongList::OnEnable() {
    m_refreshListener =
        EventDispatcher::Instance().RegisterListener(QFEventID::ListSongRefresh, [this](const std::any&) { RefreshUI(); });
}

void UISongList::OnDisable() {
    if (m_refreshListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::ListSongRefresh, m_refreshListener);
    m_refreshListener = 0;
}

void UISongList::Update() {
    // The list's keys are the popup's while one shows.
    if (m_scroller == nullptr) return;
    const UIPopUpManager* popups = UIPopUpManager::Instance();
    // With no popup manager at all, the list keeps its keys.
    m_scroller->keyboardEnabled = popups == nullptr || popups->NewestShowingPopUp() == nullptr;
}

void UISongList::SetUpTabs() {
    // Both Start and RefreshUI call this, and whichever comes first does the work; a second pass
    // would add every tab button again.
    if (m_tabsMade) return;
    m_tabsMade = true;
    m_listSongTagAvailble = GameManager::ParseStringToListTag(GameManager::Instance().RemoteConfigData().MenuHomeListSongTag);
    auto makeTab = [this](int index, const std::string& label) {
        // Without a builder or a parent no button is made, but the tab's index stays valid for the
        // rest of the class.
        if (!m_templateButtonTab || m_contentTabView == nullptr) return;
        UIButtonDisplay* tab = m_templateButtonTab(*m_contentTabView, label);
        if (tab == nullptr) return;
        // The button carries its tab index by value, so its action does not depend on its place in
        // m_btnTabViews.
        tab->AddActionButton([this, index] { OnButtonChangeTabView(index); });
        if (tab->m_button != nullptr) tab->m_button->actionName = "OnButtonChangeTabView";
        m_btnTabViews.push_back(tab);
    };
    for (std::size_t i = 0; i < m_listSongTagAvailble.size(); ++i) {
        // Numbers 0 and 1 are left to the two fixed tabs. With two tags, these get 2 and 3, My
        // Songs gets 4, and m_countButtonTab is at least 5.
        const int index = 2 + static_cast<int>(i);
        m_dicSongTag[index] = m_listSongTagAvailble[i];
        makeTab(index, GameManager::TagName(m_listSongTagAvailble[i]));
    }
    m_mySongsTab = 2 + static_cast<int>(m_listSongTagAvailble.size());
    makeTab(m_mySongsTab, ScriptLocalization::Get("HOME_TAB_MY_SONGS"));
    m_countButtonTab = std::max(m_mySongsTab + 1, static_cast<int>(m_btnTabViews.size()));
}

// These names are fixed and do not follow the language, unlike the label on the My Songs button.
// An index that belongs to no tab gives an empty string.
std::string UISongList::TabName(int index) const {
    if (index == TabAll) return "All";
    if (index == TabFavourites) return "Favourites";
    if (index == m_mySongsTab) return "MySongs";
    const auto it = m_dicSongTag.find(index);
    return it == m_dicSongTag.end() ? std::string() : GameManager::TagName(it->second);
}

void UISongList::RefreshUI() {
    if (!m_tabsMade) SetUpTabs();
    // The list view is hooked up once, on the first refresh that finds a scroller; until then
    // m_isInit stays false and later calls try again.
    if (!m_isInit && m_scroller != nullptr) {
        m_isInit = true;
        m_scroller->SetDataSource(this);
        m_scroller->scrollerScrolled = [this](Platform::RecyclingListView&, float position) { ScrollerScrolled(position); };
    }
    const GameManager& game = GameManager::Instance();
    // An index outside the range falls back to the All tab. One that passes this test but has no
    // source ends in the last branch below, which does the same.
    if (m_currentTabView > m_countButtonTab || m_currentTabView < 0) m_currentTabView = TabAll;
    if (m_currentTabView == TabAll) {
        m_listSongData = game.ListSong.GetAllSong();
    } else if (m_currentTabView == TabFavourites) {
        // Favourites are stored as ids, so the list is rebuilt from the catalogue, in the order of
        // the ids; an id the catalogue does not know is left out.
        m_listSongData.clear();
        for (const std::int32_t id : ProfileManager::Instance().ListSongFavorite())
            if (const SongDataModel* song = game.ListSong.GetSongData(id)) m_listSongData.push_back(*song);
        EventDispatcher::Instance().PostEvent(std::string_view(Corvala::EventInGameConfig::OnchangeNumbOfItem), {});
    } else if (const auto tag = m_dicSongTag.find(m_currentTabView); tag != m_dicSongTag.end()) {
        m_listSongData = game.ListSong.GetListSong(tag->second);
    } else if (m_currentTabView == m_mySongsTab) {
        // Loaded anew on each refresh of this tab, so a change in the local songs shows up the
        // next time it is refreshed.
        LocalSongCatalogue local;
        local.Load();
        m_listSongData = local.Songs();
    } else {
        m_currentTabView = TabAll;
        m_listSongData = game.ListSong.GetAllSong();
    }
    m_listSongCount = static_cast<std::int32_t>(m_listSongData.size());
    if (m_objEmpty != nullptr) m_objEmpty->SetActive(m_listSongCount == 0);

    // Tab buttons: the fixed two first, then the made ones, in tab order.
    for (std::size_t i = 0; i < m_btnTabViews.size(); ++i) {
        UIButtonDisplay* tab = m_btnTabViews[i];
        if (tab == nullptr) continue;
        // Compares a button's place in m_btnTabViews with the tab index, so the buttons have to
        // stand in index order. Entry 1 is the selected look, entry 0 the other.
        const std::size_t s = static_cast<int>(i) == m_currentTabView ? 1 : 0;
        if (tab->m_button != nullptr) {
            if (auto* image = tab->m_button->GetNode().GetComponent<Platform::Image>()) {
                image->color = m_sprTabViews[s];
                // The gradient's lower colour is set to the same value, so the button stays one
                // flat colour.
                image->gradientBottom = m_sprTabViews[s];
            }
        }
        if (tab->m_txtContent != nullptr) tab->m_txtContent->color = m_colorTextTabViews[s];
    }

    if (m_scroller == nullptr) return;
    if (m_dicPositionListSong.count(m_currentTabView) == 0)
        m_dicPositionListSong[m_currentTabView] = m_currentPosition;
    else if (m_scroller->GetScrollPosition() != 0)
        m_currentPosition = m_dicPositionListSong[m_currentTabView];
    m_scroller->ReloadData(m_currentPosition);
}

void UISongList::ScrollerScrolled(float normalisedPosition) {
    m_currentPosition = normalisedPosition;
    m_dicPositionListSong[m_currentTabView] = normalisedPosition;
}

void UISongList::OnButtonChangeTabView(int index) {
    SoundManager::Instance().PlayButtonSound();
    // Saved before m_currentTabView changes, so the position is filed under the tab being left.
    // Pressing the current tab again saves it but reloads nothing.
    m_dicPositionListSong[m_currentTabView] = m_currentPosition;
    if (index == m_currentTabView) return;
    m_currentTabView = index;
    RefreshUI();
}

bool UISongList::ShowSong(std::int32_t songId) {
    if (!m_isInit) RefreshUI();
    // Searches the list as it is at the time of the call, which is why it can be used again after
    // the refresh below. It gives -1 when the song is not there.
    auto indexOf = [this, songId] {
        const auto it = std::find_if(m_listSongData.begin(), m_listSongData.end(),
                                     [songId](const SongDataModel& s) { return s.ID == songId; });
        return it == m_listSongData.end() ? -1 : static_cast<int>(it - m_listSongData.begin());
    };
    int index = indexOf();
    // Switches to the All tab only if the catalogue knows the song, so a request for an unknown id
    // leaves the player's tab alone.
    if (index < 0 && m_currentTabView != TabAll && GameManager::Instance().ListSong.GetSongData(songId) != nullptr) {
        m_dicPositionListSong[m_currentTabView] = m_currentPosition;
        m_currentTabView = TabAll;
        RefreshUI();
        index = indexOf();
    }
    // False tells the caller that nothing was scrolled or focused, though the tab may have changed
    // by then.
    if (index < 0 || m_scroller == nullptr) return false;
    // The row at the top of the window where the list allows, so it is plain which one is meant.
    m_scroller->SetScrollPosition(m_scroller->CellStart(index) - m_scroller->spacing);
    m_scroller->SetFocusedIndex(index);
    return true;
}

int UISongList::GetNumberOfCells(Platform::RecyclingListView&) {
    return m_listSongCount;
}

float UISongList::GetCellViewSize(Platform::RecyclingListView&, int) {
    return m_songSize;
}

Platform::RecyclingListCell* UISongList::GetCellView(Platform::RecyclingListView& list, int dataIndex) {
    // The view may ask for a row that no longer exists after the list has shrunk; null means there
    // is no cell for it.
    if (dataIndex < 0 || dataIndex >= m_listSongCount) return nullptr;
    const SongDataModel& song = m_listSongData[static_cast<std::size_t>(dataIndex)];
    if (song.ID == 0 && song.Name.empty()) return nullptr;
    // The builder supplies a cell for the "SongItem" kind. The cast is valid only while every cell
    // of that kind comes from m_songCellView.
    auto* item = static_cast<UISongListItem*>(list.GetCellView("SongItem", [this](Platform::Node& content) {
        return m_songCellView ? static_cast<Platform::RecyclingListCell*>(m_songCellView(content)) : nullptr;
    }));
    if (item == nullptr) return nullptr;
    // Done on every request, because a recycled cell may still show the song of another row.
    item->SetUp(m_homeController, song, dataIndex);
    return item;
}

}  // namespace Quillfen
