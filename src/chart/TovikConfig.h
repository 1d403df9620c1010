#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Quillfen::Corvala {

// Process-wide gameplay constants: road geometry and its three lanes, box spacing, pool names,
// and the random operations the layout rules draw lanes, colours and pattern kinds with.
class TovikConfig {
public:
    static inline float RoadSpeed = 210;
    static inline float TimeLiveNote = 4;
    static inline std::int32_t CountInitFirstNotes = 20;
    static inline float LeftPosLimit = -2.5f;
    static inline float RightPosLimit = 2.5f;
    static inline float LimitDistanceBetweenTwoBox = 15;
    static inline float LimitDistanceGunMachineBox = 10;
    static inline float LimitXBetweenTwoBox = 0.6f;
    static inline float LimitXBetweenBoxAndProp = 2.2f;
    static inline std::int32_t DynamicBoxMoveSpeed = 1;
    static inline bool IsTutorialForTheFirstTime = false;
    static inline bool IsFirstTimePlayGame = false;
    static inline std::string BoxName = "Cube";
    static inline std::string CoinName = "Coin_Item";
    static inline std::string ColorBoundary = "Color_Boundary";
    static inline std::string KeyName = "Key_Item";
    static inline std::string CoinFxTrailName = "fx_trail_coin";
    static inline std::string CoinFxName = "fx_shoot_coin";
    static inline std::vector<std::string> ArrayFx;
    static inline std::int32_t MaxColorBoxs = 2;
    // Declared with these values; nothing reads them.
    static inline std::int32_t LimitNumOfRandomBoxStrainght = 5;
    static inline float MinDistanceForStraingthLine = 0.1f;
    static inline float StepForDiagonalLine = 1.5f;
    static inline float MinDistanceForDiagonalLine = 0.5f;
    static inline std::string BlueFx = "vfx_attack_block_blue";
    static inline std::string GreenFx = "vfx_attack_block_green";
    static inline float PlayerRange = 1.5f;
    static inline std::string KEY_AUTOPLAY = "KEYAUTOPLAY";

    // Lane of an x position: 0 at or left of -1.25, 2 right of 1.25, 1 between.
    static std::int32_t GetIndexByXPosition(float x);
    // x of a lane: 0 -> left limit, 2 -> right limit, anything else -> 0.
    static float GetXPositionByIndex(std::int32_t index);
    // Uniform integer in [minValue, maxValue] (both included) not among element.
    static std::int32_t RandomDifferentElements(std::int32_t minValue, std::int32_t maxValue,
                                                std::initializer_list<std::int32_t> element);
    static std::int32_t RandomDifferentElements(std::int32_t minValue, std::int32_t maxValue,
                                                const std::vector<std::int32_t>& element);
    // x drawn over the road, outside the open interval (minRange, maxRange).
    static float RandomDifferentInRange(float minRange, float maxRange);
    // Next pattern kind of the process-wide queue.
    static std::int32_t RandomDifferentLastElement(std::int32_t minValue, std::int32_t maxValue);
    static std::vector<std::vector<std::int32_t>> SeparationListNote(const std::vector<std::int32_t>& listInput,
                                                                     std::int32_t step);
    static void SetLimitPositionLeftAndRight(float xOfCurrentBox);
    static float RulesRandomPositionProp(float xOfCurrentBox);
    static float RulesRandomPosXForNormalPos(float xOfLastBox);
    static std::int32_t RulesRandomPosForThreeLaneRandom(float lastPosition, float distance);
    static std::int32_t RulesRandomIndexOfStraingthLineByNoteTypeIndex(std::int32_t noteTypeIndex, float distance,
                                                                        float xLastPos);

    // Working state of the operations above.
    static inline float m_indexPosLeft = 0;
    static inline float m_indexPosRight = 0;
    static inline std::vector<std::int32_t> m_typeSortFoward;
};

}  // namespace Quillfen::Corvala
