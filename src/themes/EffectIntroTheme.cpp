/*
 * Polls the level state in steps of Step seconds until play has begun, then moves the node along z
 * and destroys it when the move completes.
 */
#include "themes/EffectIntroTheme.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "themes/ThemeLevelLink.h"

namespace Quillfen::Corvala {

void EffectIntroTheme::Update() {
    if (m_isPlayed) return;
    m_timeStep += Platform::Time::DeltaTime();
    if (m_timeStep < Step) return;
    m_timeStep = 0;
    if (!ThemeLevelLink::Playing()) return;
    // Set before the tween starts, so later updates cannot start a second move.
    m_isPlayed = true;
    Platform::Node* node = &GetNode();
    Platform::Tween::LocalMoveAxis(*node, Platform::Axis::Z, EndZ, m_duration)
        .SetEase(Platform::Ease::InQuad)
        .OnComplete([node] { Platform::Node::Destroy(node); });
}

}  // namespace Quillfen::Corvala
