#pragma once

#include <memory>
#include <string>

#include "chart/TypeOfData.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawnerController;

// Turns the current song's chart text into the level's chart record when the level loads its data.
class JsonReader : public Platform::Component {
public:
    static constexpr const char* DEBUG_MUSIC_FOLDER = "Music/Test";

    // The chart of the current level; empty before the first load and after a refused chart.
    std::shared_ptr<TypeOfData::SongDataModel> Data;
    bool IsfileOriginal = true;

    // Why the last chart was refused; empty when it was read. Kept process-wide so that the
    // loading flow can show it after the level scene has gone.
    static inline std::string LastLoadError;

    void SetSpawnerController(BoxSpawnerController* controller) { m_boxSpawnerController = controller; }

    void LoadFile(const std::any& sender);
    bool CheckIsFileOrigin() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    BoxSpawnerController* m_boxSpawnerController = nullptr;
    EventDispatcher::ListenerId m_loadListener = 0;
};

}  // namespace Quillfen::Corvala
