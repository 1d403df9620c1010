#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundIngameData.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class SoundBank;
}

namespace Quillfen {

class SoundIngameEmitter;

// The level's pool of preloaded gun-sound emitters, one list per event path. The emitters are
// created with the component, as children named SFX_NAME.
class SoundIngameController : public Platform::Component {
public:
    static constexpr const char* SFX_NAME = "Sfx";

    // bank: the sound bank the emitters play from; none takes the sound manager's.
    explicit SoundIngameController(std::vector<SoundIngameData> listSound,
                                   Platform::SoundBank* bank = nullptr)
        : m_listSound(std::move(listSound)), m_bank(bank) {}

    // Index of the emitter that plays, or -1 when the path has no list or every emitter is busy
    // and the path may not grow.
    std::int32_t PlaySound(const std::string& eventPath);
    // With stopAll every emitter of the path stops; otherwise the one at id. False when the path
    // has no list (or id is not one of its emitters).
    bool StopSound(const std::string& eventPath, std::int32_t id, bool stopAll);

    // The emitters of a path, in play order (empty for an unknown path).
    const std::vector<SoundIngameEmitter*>& Emitters(const std::string& eventPath) const;

protected:
    void Awake() override;
    // The sound manager must not keep a pool whose level has closed.
    void OnDestroy() override;

private:
    SoundIngameEmitter* CreateEmitter(const std::string& eventPath);

    std::vector<SoundIngameData> m_listSound;
    std::map<std::string, bool> m_dicAllowInstantiateMore;
    std::map<std::string, std::vector<SoundIngameEmitter*>> m_dictEventEmitter;
    Platform::SoundBank* m_bank = nullptr;
};

}  // namespace Quillfen
