/*
 * Ties the import button to the song list: the button follows the list's current tab, and a press
 * opens the import popup with a callback that brings the list up to date.
 */
#include "ui/UIMySongsImport.h"

#include "platform/engine/Node.h"
#include "ui/UIPopUpImportSong.h"
#include "ui/UIPopUpManager.h"
#include "ui/UISongList.h"

namespace Quillfen {

void UIMySongsImport::Update() {
    if (m_songList == nullptr || m_objButton == nullptr) return;
    // The current tab is a static of the list and is polled each frame, so a tab change needs no
    // call to this component.
    const bool shown = UISongList::m_currentTabView == m_songList->MySongsTab();
    if (m_objButton->ActiveSelf() != shown) m_objButton->SetActive(shown);
}

void UIMySongsImport::OnButtonImportSong() {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) return;
    popups->PlayButtonSound();
    UIPopUp* popup = popups->CreatePopUp(UIPopUpImportSong::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                         UIPopUpManager::kAppearTime, {}, true, true);
    if (auto* import = dynamic_cast<UIPopUpImportSong*>(popup))
        import->OnImported = [this](const SongDataModel& song) { ShowImported(song);
};
}  // namespace Quillfen

void UIMySongsImport::ShowImported(const SongDataModel&) {
    if (m_songList == nullptr) return;
    // Changing to the tab is kept for when another one is open; with the player's songs already in
    // view, the list is only refreshed.
    if (UISongList::m_currentTabView != m_songList->MySongsTab())
        m_songList->OnButtonChangeTabView(m_songList->MySongsTab());
    else
        m_songList->RefreshUI();
}

}  // namespace Quillfen
