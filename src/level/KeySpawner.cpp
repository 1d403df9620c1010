/*
 * Drops a key onto a note box when two conditions hold: a cached flag says the profile has fewer
 * than MaxKeys, and the shared box counter in MainGameController has passed the configured limit.
 * A drop restarts that counter, while collecting a key raises the profile's number and refreshes
 * the flag.
 */
#include "level/KeySpawner.h"

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/Box.h"
#include "level/MainGameController.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"

namespace Quillfen::Corvala {

void KeySpawner::Start() {
    m_maxNoteDropKey = GameManager::Instance().RemoteConfigData().MaxNoteToDropKey;
    UpdateCanDropKey();
}

void KeySpawner::UpdateCanDropKey() {
    m_canDropKey = ProfileManager::Instance().KeyCollected() < MaxKeys;
}

bool KeySpawner::CaculateSpawnKey(Box& boxParam) {
    if (!m_canDropKey) return false;
    // The comparison is strict: with a limit of 100, a count of 100 still drops nothing and 101
    // does.
    if (MainGameController::CountNoteConsumedKey <= m_maxNoteDropKey) return false;
    MainGameController::CountNoteConsumedKey = 0;
    CreateKey(boxParam.GetNode());
    UpdateCanDropKey();
    return true;
}

void KeySpawner::CreateKey(Platform::Node& parent) {
    Platform::Node* key = Platform::ObjectPool::Instance().Spawn(TovikConfig::KeyName, parent.GetPosition(),
                                                                 parent.GetLocalEulerAngles());
    if (key == nullptr) return;
    key->SetLayer(GameLayerConfig::Layer_Key_Item);
    key->SetParent(&parent, true);
}

void KeySpawner::CollectKey() {
    ProfileManager& profile = ProfileManager::Instance();
    profile.KeyCollected(profile.KeyCollected() + 1);
    UpdateCanDropKey();
}

}  // namespace Quillfen::Corvala
