/*
 * Turns notes that got past the player into misses and clears the road behind. An ordinary note is
 * missed when it enters the volume, a held one when it has passed right through; both are tallied
 * and end in TrigerMissNote. Update separately has the spawner remove boxes behind this node.
 */
#include "level/TrigerForSpriteBox.h"

#include "audio/SoundManager.h"
#include "chart/GameLayerConfig.h"
#include "level/Box.h"
#include "level/BoxSpawner.h"
#include "level/LevelStats.h"
#include "level/LevelTally.h"
#include "level/MainGameState.h"
#include "level/PlayerTriger.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Node.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "scoring/MainItemEffect.h"

namespace Quillfen::Corvala {

void TrigerForSpriteBox::OnTriggerEnter(Platform::Collider& other) {
    // The gun moves an ordinary note it has hit to another layer, so such a note is passed over
    // here.
    if (other.GetNode().GetLayer() != GameLayerConfig::Layer_Main_Box) return;
    if (const Box* box = other.GetNode().GetComponent<Box>()) LevelTally::Record(box->IndexNote, LevelTally::Outcome::Missed);
    TrigerMissNote();
}

void TrigerForSpriteBox::OnTriggerExit(Platform::Collider& other) {
    // Only a held note that passed the whole volume is a miss; one the gun put away has not.
    if (Platform::Physics::ExitReason() != Platform::Physics::ContactEnd::Parted || !other.IsLive() ||
        other.GetNode().GetLayer() != GameLayerConfig::Layer_Gun_Machine_Box)
        return;
    if (const Box* box = other.GetNode().GetComponent<Box>()) LevelTally::Record(box->IndexNote, LevelTally::Outcome::Missed);
    TrigerMissNote();
    // Nothing hands a passed held note back otherwise: it would ride behind the player for ever.
    if (Box* box = other.GetNode().GetComponent<Box>(); box != nullptr && m_boxSpawner != nullptr) {
        m_boxSpawner->ForgetBox(box);
        box->UnAtiveNote();
    }
}

// A miss breaks the combo kept by PlayerTriger, so the next perfect hit counts as 1.
void TrigerForSpriteBox::TrigerMissNote() {
    ++LevelStats::misses;
    SoundManager::Instance().PlaySound(SoundManager::MISS_SHOT, true);
    if (m_playerTriger != nullptr) m_playerTriger->ResetComboCounting();
    if (m_mainItemEffect != nullptr) m_mainItemEffect->MinusHeart();
}

void TrigerForSpriteBox::Update() {
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) return;
    m_timeStep += Platform::Time::DeltaTime();
    // Time gathers only during play, and any excess over 0.2 s is dropped. At 0.016 s a frame the
    // sweep runs every 13 frames, about 0.208 s.
    if (m_timeStep < 0.2f) return;
    RemoveNote();
    m_timeStep = 0;
}

void TrigerForSpriteBox::RemoveNote() {
    if (m_boxSpawner != nullptr) m_boxSpawner->RemoveBehind(GetNode().GetPosition().z);
}

}  // namespace Quillfen::Corvala
