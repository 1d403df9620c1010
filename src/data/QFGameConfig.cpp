/*
 * Sets up the app's configuration when the object awakes: frame rate, screen, log level and, in
 * debug mode, the debug record kept in its own save file.
 */
#include "data/QFGameConfig.h"

#include "data/GameDataFilePath.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"

namespace Quillfen {

using Platform::SaveFile;

const Platform::SaveKey* QFGameConfig::SaveSetting() {
    return Platform::SaveKey::Default();
}

void QFGameConfig::Awake() {
    VSync = false;
    // ScreenRefreshRate has to be set before this runs; 120 gives a target of 120, while 50 gives
    // 60.
    TargetFrameRate = FrameRateFor(ScreenRefreshRate);
    SetupScreen();
    IsDebugMode = DebugSwitch;
    // Informational log lines only in debug mode; warnings and errors always reach stderr.
    Platform::Log::SetMinimumLevel(IsDebugMode ? Platform::Log::Level::Info : Platform::Log::Level::Warning);
    if (IsDebugMode) LoadDebugConfig();
}

void QFGameConfig::LoadDebugConfig() {
    DebugConfig = QFDebugDataModel{};
    if (SaveFile::Exists(GameDataFilePath::DEBUG_DATA)) {
        auto text = SaveFile::Load(GameDataFilePath::DEBUG_DATA);
        if (text && Platform::JsonRecord::FromText(*text, DebugConfig)) return;
        // Back to the defaults, whatever a failed parse left in the record; SaveDebugConfig then
        // writes them as a fresh file.
        DebugConfig = QFDebugDataModel{};
        SaveFile::Delete(GameDataFilePath::DEBUG_DATA);
    }
    SaveDebugConfig();
}

bool QFGameConfig::SaveDebugConfig() const {
    return SaveFile::Save(GameDataFilePath::DEBUG_DATA, Platform::JsonRecord::ToText(DebugConfig));
}

}  // namespace Quillfen
