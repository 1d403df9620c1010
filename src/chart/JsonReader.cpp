/*
 * Loads the level's chart whenever the GameDataLoading event arrives between OnEnable and
 * OnDisable. LoadFile picks the chart text, has ChartVerdict judge it, and then either publishes
 * the chart with its note count or leaves Data empty and the reason in LastLoadError.
 */
#include "chart/JsonReader.h"

#include "audio/SoundManager.h"
#include "chart/ChartVerdict.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/EventInGameConfig.h"
#include "level/LevelTally.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace Quillfen::Corvala {

void JsonReader::OnEnable() {
    m_loadListener = EventDispatcher::Instance().RegisterListener(
        std::string_view(EventInGameConfig::GameDataLoading), [this](const std::any& sender) { LoadFile(sender); });
}

void JsonReader::OnDisable() {
    // The listener captures this, so it must not outlive the component. An id of 0 means nothing
    // is registered, which makes a second disable harmless.
    if (m_loadListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(std::string_view(EventInGameConfig::GameDataLoading), m_loadListener);
    m_loadListener = 0;
}

void JsonReader::LoadFile(const std::any& /*sender*/) {
    std::string text = SoundManager::Instance().SongDataString;
    QFGameConfig& config = QFGameConfig::Instance();
    if (config.IsDebugMode && config.DebugConfig.IsUserDebugSong) {
        std::string path = std::string(DEBUG_MUSIC_FOLDER) + "/" + GameManager::Instance().CurrentSong.SongNameDownload;
        // A debug file that cannot be loaded leaves the song's own text in use.
        if (auto debugText = Platform::Resources::LoadText(path)) text = std::move(*debugText);
    }

    ChartVerdict::Result verdict;
    std::string error;
    if (!ChartVerdict::Judge(text, verdict, error)) {
        // A chart no level can be played from leaves the level in None with no chart at all.
        Data.reset();
        LastLoadError = error;
        Platform::Log::Error("cannot read the chart: " + error);
        return;
    }
    LastLoadError.clear();
    for (const auto& warning : verdict.warnings) Platform::Log::Info("chart: " + warning);
    // Data is filled before the ready signal goes out, and the note count and tally below are
    // taken from it.
    Data = std::make_shared<TypeOfData::SongDataModel>(std::move(verdict.song));
    IsfileOriginal = CheckIsFileOrigin();
    MainGameState::SetGameIsReadyStart();
    MainGameController::SongNoteCount = static_cast<std::int32_t>(Data->eventList.size());
    LevelTally::Reset(MainGameController::SongNoteCount);
}

bool JsonReader::CheckIsFileOrigin() const {
    // With no chart the answer is true; a single hand-edited note is enough to make it false.
    if (!Data) return true;
    for (const auto& note : Data->eventList) {
        if (note.IsHandEdited) return false;
    }
    return true;
}

}  // namespace Quillfen::Corvala
