/*
 * Draws a side and an x within it, then redraws on the other side when the last x had the same
 * sign.
 */
#include "chart/GameLayerConfig.h"

#include "platform/engine/Random.h"

namespace Quillfen::Corvala {

using Platform::Random;

float GameLayerConfig::RandomOutRange() {
    float x = Random::Range(0, 2) == 0 ? Random::Range(MinLeftTreePos, MaxLeftTreePos)
                                       : Random::Range(MinRightTreePos, MaxRightTreePos);
    // After -13, a draw of -15 is replaced by a right-hand one, say 14; the initial 0 blocks
    // neither side.
    if (x < 0 && m_typeSortFoward < 0) {
        x = Random::Range(MinRightTreePos, MaxRightTreePos);
    } else if (x > 0 && m_typeSortFoward > 0) {
        x = Random::Range(MinLeftTreePos, MaxLeftTreePos);
    }
    m_typeSortFoward = x;
    return x;
}

}  // namespace Quillfen::Corvala
