/*
 * Declares the spawner of the closing coins, which listens on the event bus while enabled.
 * SetParts must supply the controller, whose chart gives the last note's time, and the box
 * spawner, which gives the road and the conversion from time to z.
 */
#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "chart/TypeOfData.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawner;
class BoxSpawnerController;

// The closing coins: after the song's last note a field of coins is laid out on the road; the
// time they take also decides when the level ends.
class CoinSpawner : public Platform::Component {
public:
    // The numbers are the values accepted from the remote configuration, so they must not be
    // reordered.
    enum class TypeSort : std::int32_t { TypeS = 0, Rhombus13 = 1, Rhombus25 = 2, Rectangle = 3 };

    // Seconds from the end of the last note to the end of the level. It is 0 until Start computes
    // it, and static so that BoxSpawnerController can read it without an instance.
    static inline float timeGetCoin = 0;
    static inline float m_timeAffterEatLastCoin = 3;

    float m_timeSpawnerCoinAffterLastBox = 2;
    float m_timeBetweenTwoCoin = 0.5f;
    TypeSort m_coinSortType = TypeSort::Rhombus13;
    std::int32_t m_retangleWidth = 3;
    std::int32_t m_retangleLengh = 5;
    std::int32_t m_countOfCoin = 20;
    // Parallel to ListCoinXPos: a record gives a coin's time, and the position list its x.
    std::vector<TypeOfData::NoteDataModel> m_listNoteCoinData;
    std::vector<float> ListCoinXPos;
    std::int32_t m_indexCountCoin = 0;
    // Distance between neighbours in a row; set for each shape before its rows are built.
    float m_stepcoin = 0;

    void SetParts(BoxSpawnerController* controller, BoxSpawner* spawner) {
        m_boxSpawnerController = controller;
        m_boxSpawner = spawner;
    }

    void CreateListCoins(const std::any& sender);
    static double CalculateBezierHeightInInterval(double start, double end, double param, double y1,
                                                  double y2, double y3, double y4);
    static double CalculateBezierHeight(double t, double y1, double y2, double y3, double y4);
    void EquidistantSteps(std::int32_t countCoinOfRow);
    void CreateCoinInRow(std::int32_t index, std::int32_t count);
    void SpawnCoin(std::int32_t index);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float LastNoteStartTime() const;
    void CreateRows(std::initializer_list<std::int32_t> rows);

    BoxSpawnerController* m_boxSpawnerController = nullptr;
    BoxSpawner* m_boxSpawner = nullptr;
    EventDispatcher::ListenerId m_createListener = 0;
};

}  // namespace Quillfen::Corvala
