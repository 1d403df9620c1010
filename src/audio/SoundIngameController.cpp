/*
 * Pools emitters per event path so that repeats of a sound can overlap without a new node for each
 * shot. Awake fills the lists from m_listSound, PlaySound starts the first idle emitter and
 * returns its index, and StopSound takes that index back. Nothing is removed or reordered in a
 * list, so an index keeps naming the same emitter.
 */
#include "audio/SoundIngameController.h"

#include "audio/SoundIngameEmitter.h"
#include "audio/SoundManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Quillfen {

void SoundIngameController::Awake() {
    if (m_bank == nullptr) m_bank = SoundManager::Instance().Bank();
    for (const SoundIngameData& data : m_listSound) {
        if (data.Event.empty()) continue;
        // The lookup creates the list even when NumberPreload is 0, so PlaySound finds the path
        // and can still create its first emitter on demand.
        std::vector<SoundIngameEmitter*>& emitters = m_dictEventEmitter[data.Event];
        for (std::int32_t i = 0; i < data.NumberPreload; ++i) emitters.push_back(CreateEmitter(data.Event));
        // Entries that repeat an Event share one list: their preloads add up, and the last entry's
        // flag wins.
        m_dicAllowInstantiateMore[data.Event] = data.AllowInstantiateMore;
    }
}

void SoundIngameController::OnDestroy() {
    // Only this pool's own registration is cleared, so a controller that has registered since then
    // stays in place.
    if (SoundManager::HasInstance() && SoundManager::Instance().IngameController() == this)
        SoundManager::Instance().SetupMainGameSound(nullptr);
}

SoundIngameEmitter* SoundIngameController::CreateEmitter(const std::string& eventPath) {
    Platform::Node* node = GetNode().GetScene()->CreateNode(SFX_NAME, &GetNode());
    return node->AddComponent<SoundIngameEmitter>(m_bank, eventPath);
}

std::int32_t SoundIngameController::PlaySound(const std::string& eventPath) {
    auto found = m_dictEventEmitter.find(eventPath);
    if (found == m_dictEventEmitter.end()) return -1;
    std::vector<SoundIngameEmitter*>& emitters = found->second;
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        if (emitters[i]->IsPlaying()) continue;
        emitters[i]->Play();
        return static_cast<std::int32_t>(i);
    }
    // With three busy emitters and growth allowed, a fourth is appended and the result is 3.
    if (!m_dicAllowInstantiateMore[eventPath]) return -1;
    SoundIngameEmitter* emitter = CreateEmitter(eventPath);
    emitter->Play();
    emitters.push_back(emitter);
    return static_cast<std::int32_t>(emitters.size() - 1);
}

bool SoundIngameController::StopSound(const std::string& eventPath, std::int32_t id, bool stopAll) {
    auto found = m_dictEventEmitter.find(eventPath);
    if (found == m_dictEventEmitter.end()) return false;
    std::vector<SoundIngameEmitter*>& emitters = found->second;
    if (stopAll) {
        for (SoundIngameEmitter* emitter : emitters) emitter->Stop();
        return true;
    }
    if (id < 0 || static_cast<std::size_t>(id) >= emitters.size()) return false;
    emitters[static_cast<std::size_t>(id)]->Stop();
    return true;
}

const std::vector<SoundIngameEmitter*>& SoundIngameController::Emitters(const std::string& eventPath) const {
    static const std::vector<SoundIngameEmitter*> none;
    auto found = m_dictEventEmitter.find(eventPath);
    return found == m_dictEventEmitter.end() ? none : found->second;
}

}  // namespace Quillfen
