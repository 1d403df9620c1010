#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// Display constants, physics layer numbers and scenery ranges shared across the level.
class GameLayerConfig {
public:
    static inline float SlideFirstTimeProcess = 0.08f;
    static inline float SlideFirstFerverTime = 0.083f;
    static inline float SlideEndFerverTime = 0.98f;
    static inline float ScorePunchScaleTime = 0.2f;
    static inline Platform::Vector3 ScoreScale{0.1f, 0.1f, 0.1f};
    static inline std::int32_t Layer_Main_Player = 8;
    static inline std::int32_t Layer_Wall_DesPawn = 9;
    static inline std::int32_t Layer_Main_Box = 10;
    static inline std::int32_t Layer_Prop = 11;
    static inline std::int32_t Layer_Switch_Box = 12;
    static inline std::int32_t Layer_Gun_Machine_Box = 13;
    static inline std::int32_t Layer_Key_Item = 14;
    static inline std::int32_t Layer_Coin_Item = 15;
    static inline float MinLeftTreePos = -20;
    static inline float MaxLeftTreePos = -12.5f;
    static inline float MinRightTreePos = 12.5f;
    static inline float MaxRightTreePos = 20;
    static inline float FarPositionLimitTree = 180;
    static inline float BackPositionLimitTree = -20;
    static inline float FadeinOutScale = 1.5f;  // declared; not read

    // x for a scenery object beside the road; never the same side twice in a row.
    static float RandomOutRange();

    // The last x RandomOutRange returned.
    static inline float m_typeSortFoward = 0;
};

}  // namespace Quillfen::Corvala
