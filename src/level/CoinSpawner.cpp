/*
 * Lays out the closing coins when the CreateCoin event arrives. Awake picks the shape, and Start
 * derives from it the time the coins take and prepares the x positions of the S curve.
 * CreateListCoins then fills two parallel lists, x positions and note records, and SpawnCoin turns
 * each pair into a pooled coin on the road. The records carry a start time after the chart's last
 * note, so coins get their z by the same conversion as notes.
 */
#include "level/CoinSpawner.h"

#include <algorithm>

#include "chart/GameLayerConfig.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/JsonReader.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "level/BoxSpawner.h"
#include "level/BoxSpawnerController.h"
#include "level/EventInGameConfig.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"

namespace Quillfen::Corvala {

using Note = TypeOfData::NoteDataModel;

// A remote value outside 0 to 3 falls back to the S curve, so the cast never yields a value the
// switch does not handle.
void CoinSpawner::Awake() {
    const std::int32_t sort = GameManager::Instance().RemoteConfigData().CoinSortType;
    m_coinSortType = sort >= 0 && sort <= 3 ? static_cast<TypeSort>(sort) : TypeSort::TypeS;
}

void CoinSpawner::Start() {
    // The S curve divides by the coin count less one, and a row needs two coins to be spaced:
    // smaller remote values are raised to the least that can be laid out.
    m_countOfCoin = std::max(2, GameManager::Instance().RemoteConfigData().CoinDropEndgame);
    m_retangleWidth = std::max(2, m_retangleWidth);
    // A rectangle takes one time step per row, the other shapes one per configured coin. With the
    // default times, 20 coins give 2 + 3 + 0.5 * 20 = 15 s, and a rectangle of 5 rows gives 7.5 s.
    const std::int32_t k = m_coinSortType == TypeSort::Rectangle ? m_retangleLengh : m_countOfCoin;
    timeGetCoin = m_timeSpawnerCoinAffterLastBox + m_timeAffterEatLastCoin +
                  m_timeBetweenTwoCoin * static_cast<float>(k);
    ListCoinXPos.clear();
    // The curve starts and ends at x = 0 and is pulled right, then left. It stays well short of
    // its control points, hence the factor 4: with limits of 1 and -1, x would be 1.125 a quarter
    // of the way, 0 halfway and -1.125 at three quarters.
    for (std::int32_t i = 0; i < m_countOfCoin; ++i) {
        ListCoinXPos.push_back(static_cast<float>(CalculateBezierHeightInInterval(
            0, m_countOfCoin - 1, i, 0, TovikConfig::RightPosLimit * 4, TovikConfig::LeftPosLimit * 4, 0)));
    }
}

void CoinSpawner::OnEnable() {
    m_createListener = EventDispatcher::Instance().RegisterListener(
        std::string_view(EventInGameConfig::CreateCoin), [this](const std::any& s) { CreateListCoins(s); });
}

void CoinSpawner::OnDisable() {
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(std::string_view(EventInGameConfig::CreateCoin),
                                                   m_createListener);
}

double CoinSpawner::CalculateBezierHeight(double t, double y1, double y2, double y3, double y4) {
    const double u = 1 - t;
    return u * u * u * y1 + 3 * u * u * t * y2 + 3 * u * t * t * y3 + t * t * t * y4;
}

// Maps param from start..end to 0..1. The two bounds must differ, which Start ensures by using at
// least two coins.
double CoinSpawner::CalculateBezierHeightInInterval(double start, double end, double param, double y1,
                                                    double y2, double y3, double y4) {
    return CalculateBezierHeight((param - start) / (end - start), y1, y2, y3, y4);
}

// Appends one row centred on x = 0, so m_stepcoin must be set beforehand. With a step of 2, three
// coins land at -2, 0 and 2, and four at -3, -1, 1 and 3.
void CoinSpawner::EquidistantSteps(std::int32_t countCoinOfRow) {
    for (std::int32_t i = 0; i < countCoinOfRow; ++i) {
        ListCoinXPos.push_back(m_stepcoin * static_cast<float>(i) -
                               m_stepcoin * static_cast<float>(countCoinOfRow - 1) / 2);
    }
}

// Without a chart this is 0, and the coin times then count from the start of the road.
float CoinSpawner::LastNoteStartTime() const {
    const JsonReader* reader =
        m_boxSpawnerController != nullptr ? m_boxSpawnerController->DataEventList() : nullptr;
    if (reader == nullptr || !reader->Data || reader->Data->eventList.empty()) return 0;
    return reader->Data->eventList.back().StartTime;
}

// Adds as many positions as records, which keeps the two lists aligned. The coins of a row share
// one start time and so lie at the same distance: after a last note at 100, row 2 gets 100 + 2 +
// 0.5 * 2 = 103.
void CoinSpawner::CreateCoinInRow(std::int32_t index, std::int32_t count) {
    EquidistantSteps(count);
    Note note;
    note.NoteType = 5;
    note.NoteTypeIndex = static_cast<std::int32_t>(m_coinSortType);
    note.StartTime = LastNoteStartTime() + m_timeSpawnerCoinAffterLastBox +
                     m_timeBetweenTwoCoin * static_cast<float>(index);
    for (std::int32_t i = 0; i < count; ++i) m_listNoteCoinData.push_back(note);
}

void CoinSpawner::CreateRows(std::initializer_list<std::int32_t> rows) {
    ListCoinXPos.clear();
    std::int32_t index = 0;
    for (std::int32_t count : rows) CreateCoinInRow(index++, count);
}

// Records and index are cleared first, so a repeated event lays out a fresh field. The S curve
// reuses the positions computed in Start, while the other shapes rebuild theirs.
void CoinSpawner::CreateListCoins(const std::any& /*sender*/) {
    m_listNoteCoinData.clear();
    m_indexCountCoin = 0;
    const float width = TovikConfig::RightPosLimit - TovikConfig::LeftPosLimit;
    switch (m_coinSortType) {
        case TypeSort::TypeS: {
            for (std::int32_t i = 0; i < m_countOfCoin; ++i) {
                Note note;
                note.NoteType = 5;
                note.NoteTypeIndex = static_cast<std::int32_t>(m_coinSortType);
                note.StartTime = LastNoteStartTime() + m_timeSpawnerCoinAffterLastBox +
                                 m_timeBetweenTwoCoin * static_cast<float>(i);
                // The first and last coins are marked as the ends of the curve; with at least two
                // coins they are never the same one.
                if (i == 0)
                    note.StartAndEndRange = static_cast<std::int32_t>(TypeOfData::StartEndRange::Start);
                if (i == m_countOfCoin - 1)
                    note.StartAndEndRange = static_cast<std::int32_t>(TypeOfData::StartEndRange::END);
                m_listNoteCoinData.push_back(note);
            }
            break;
        }
        // A quarter of the road width as step makes the widest row, five coins with four gaps,
        // span the full width. The rows add up to 13 coins here and 25 in the next case, where
        // even rows sit half a step off the odd ones.
        case TypeSort::Rhombus13:
            m_stepcoin = width / 4;
            CreateRows({1, 3, 5, 3, 1});
            break;
        case TypeSort::Rhombus25:
            m_stepcoin = width / 4;
            CreateRows({1, 2, 3, 4, 5, 4, 3, 2, 1});
            break;
        case TypeSort::Rectangle: {
            // Start has raised the width to at least 2, so the divisor is never 0. Three coins
            // across are half the road width apart.
            m_stepcoin = width / static_cast<float>(m_retangleWidth - 1);
            ListCoinXPos.clear();
            for (std::int32_t row = 0; row < m_retangleLengh; ++row) CreateCoinInRow(row, m_retangleWidth);
            break;
        }
    }
    // SpawnCoin indexes both lists, so the shorter one sets the limit.
    const auto count = std::min(ListCoinXPos.size(), m_listNoteCoinData.size());
    for (std::size_t i = 0; i < count; ++i) SpawnCoin(static_cast<std::int32_t>(i));
}

void CoinSpawner::SpawnCoin(std::int32_t index) {
    if (m_boxSpawner == nullptr) return;
    Platform::Node* player = m_boxSpawner->PlayerPosition;
    const Platform::Vector3 at = player != nullptr ? player->GetPosition() : Platform::Vector3{};
    const Platform::Vector3 rotation =
        player != nullptr ? player->GetLocalEulerAngles() : Platform::Vector3{};
    Platform::Node* coin = Platform::ObjectPool::Instance().Spawn(TovikConfig::CoinName, at, rotation);
    if (coin == nullptr) return;
    coin->SetLayer(GameLayerConfig::Layer_Coin_Item);
    coin->SetParent(m_boxSpawner->ParentRoad, true);
    const float x = ListCoinXPos[static_cast<std::size_t>(index)];
    const Note& record = m_listNoteCoinData[static_cast<std::size_t>(m_indexCountCoin)];
    // Replaces the player's position, which served only as the place to spawn, with the coin's own
    // place on the road.
    coin->SetPosition(m_boxSpawner->ParseTimeNoteToZPosition(x, 0, 0, record));
    ++m_indexCountCoin;
    // Shared with the note layout, which therefore sees the latest coin as the last x used.
    GenerateAndSortNoteType::m_xOfLastBox = x;
}

}  // namespace Quillfen::Corvala
