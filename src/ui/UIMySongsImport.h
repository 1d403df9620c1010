#pragma once

#include "data/SongDataModel.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

class UISongList;

// The "My songs" tab's import button: shown while that tab is, it opens the import popup, and a
// song stored there shows in the tab at once.
class UIMySongsImport : public Platform::Component {
public:
    UISongList* m_songList = nullptr;
    Platform::Node* m_objButton = nullptr;

    void OnButtonImportSong();
    // The list on the player's songs, reloaded with the new one.
    void ShowImported(const SongDataModel& song);

protected:
    void Update() override;
};

}  // namespace Quillfen
