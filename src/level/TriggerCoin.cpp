/*
 * Switches a coin's picture on at each enable and off when the main player layer touches it,
 * through the renderer that Awake looks up once; the coin's node itself is not switched off here.
 */
#include "level/TriggerCoin.h"

#include "chart/GameLayerConfig.h"
#include "platform/engine/Collider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"

namespace Quillfen::Corvala {

void TriggerCoin::Awake() {
    m_coinSprite = GetNode().GetComponentInChildren<Platform::MeshRenderer>(true);
}

// A coin from the pool shows itself again.
void TriggerCoin::OnEnable() {
    if (m_coinSprite != nullptr) m_coinSprite->SetEnabled(true);
}

void TriggerCoin::OnTriggerEnter(Platform::Collider& other) {
    if (other.GetNode().GetLayer() == GameLayerConfig::Layer_Main_Player && m_coinSprite != nullptr)
        m_coinSprite->SetEnabled(false);
}

// Also false when Awake found no renderer.
bool TriggerCoin::IsCoinShown() const {
    return m_coinSprite != nullptr && m_coinSprite->IsEnabled();
}

}  // namespace Quillfen::Corvala
