#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "data/SongDataModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/IRecyclingListDataSource.h"

namespace Quillfen::Platform {
class Node;
class RecyclingListView;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIButtonDisplay;
class UIMenuHomeController;
class UISongListItem;
class UiSongListSlideTop;

// The home screen's song list and its tab bar: all songs, favourites, one tab per tag the remote
// configuration names, and the player's own songs. Each tab remembers its scroll position; the
// current tab and position outlive the screen.
class UISongList : public Platform::Component, public Platform::IRecyclingListDataSource {
public:
    static constexpr int TabAll = 0;
    static constexpr int TabFavourites = 1;

    UIMenuHomeController* m_homeController = nullptr;
    Platform::RecyclingListView* m_scroller = nullptr;
    UiSongListSlideTop* m_scrollerHideTop = nullptr;
    // The row template: makes one row under the list's content.
    std::function<UISongListItem*(Platform::Node& content)> m_songCellView;
    float m_songSize = 240;
    std::vector<UIButtonDisplay*> m_btnTabViews;
    // Tab panel colours and label colours: [0] not selected, [1] selected.
    std::vector<Platform::Color> m_sprTabViews{Platform::Color{0.2f, 0.14f, 0.36f, 0.9f}, Platform::Color{1, 0.36f, 0.68f, 1}};
    std::vector<Platform::Color> m_colorTextTabViews{Platform::Color{0.74f, 0.70f, 0.88f, 1}, Platform::Color{1, 1, 1, 1}};
    Platform::Node* m_contentTabView = nullptr;
    // The tab template: makes one labelled tab button under the tab bar.
    std::function<UIButtonDisplay*(Platform::Node& parent, const std::string& label)> m_templateButtonTab;
    // Shown when the current tab has no song.
    Platform::Node* m_objEmpty = nullptr;

    static inline float m_currentPosition = 0;
    static inline std::int32_t m_currentTabView = 0;

    void OnButtonChangeTabView(int index);
    // Brings a song's row into sight and gives it the focus: in the current tab when the song is
    // there, else in the list of all songs. False when the catalogue has no such song.
    bool ShowSong(std::int32_t songId);
    void RefreshUI();
    void ScrollerScrolled(float normalisedPosition);

    int GetNumberOfCells(Platform::RecyclingListView& list) override;
    float GetCellViewSize(Platform::RecyclingListView& list, int dataIndex) override;
    Platform::RecyclingListCell* GetCellView(Platform::RecyclingListView& list, int dataIndex) override;

    const std::vector<SongDataModel>& Songs() const { return m_listSongData; }
    const std::vector<SongTag>& TagsAvailable() const { return m_listSongTagAvailble; }
    int CountButtonTab() const { return m_countButtonTab; }
    int MySongsTab() const { return m_mySongsTab; }
    const std::map<std::int32_t, float>& PositionsByTab() const { return m_dicPositionListSong; }
    // The tab's label: "All", "Favourites", a tag's name or "My songs" (for tools and scripts).
    std::string TabName(int index) const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetUpTabs();

    bool m_isInit = false;
    bool m_tabsMade = false;
    std::vector<SongDataModel> m_listSongData;
    std::int32_t m_listSongCount = 0;
    std::vector<SongTag> m_listSongTagAvailble;
    std::int32_t m_countButtonTab = 2;
    std::map<std::int32_t, SongTag> m_dicSongTag;
    std::map<std::int32_t, float> m_dicPositionListSong;
    int m_mySongsTab = 2;
    std::uint64_t m_refreshListener = 0;
};

}  // namespace Quillfen
