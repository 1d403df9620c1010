#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace Quillfen {
class SoundIngameController;
}

namespace Quillfen::Corvala {

class MainGameConfig;

// Prepares the level's counters when the level opens and leaves the level for the result scene.
class MainGameController : public Platform::Component {
public:
    static inline std::int32_t Score = 0;
    static inline std::int32_t Star = 0;
    static inline std::int32_t CoinCollected = 0;
    static inline std::int32_t NoteConsumed = 0;
    static inline std::int32_t SongNoteCount = 0;
    // Boxes spawned since the last key drop; carries over from level to level.
    static inline std::int32_t CountNoteConsumedKey = 0;

    // The scene hands over its parts at creation, since creation already reads the configuration.
    explicit MainGameController(SoundIngameController* soundController = nullptr,
                                MainGameConfig* gameConfig = nullptr)
        : m_soundController(soundController), m_gameConfig(gameConfig) {}

    void OnLevaveGame();
    // reason: "empty_life" or "wrong_shot".
    void TrackingFirstTimeDie(const std::string& reason);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    SoundIngameController* m_soundController = nullptr;
    MainGameConfig* m_gameConfig = nullptr;
    std::int32_t m_backActionId = 0;
};

}  // namespace Quillfen::Corvala
