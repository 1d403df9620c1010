#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "ui/DailyRewardLadder.h"

namespace Quillfen::Platform {
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// One day cell of the daily reward: the coins, the day's label, and which of coin icon, taken
// mark, lock and today's highlight show.
class UIPopUpDailyRewardItem : public Platform::Component {
public:
    Platform::Text* m_txtReward = nullptr;
    Platform::Text* m_txtDay = nullptr;
    // [0] an ordinary day, [1] today.
    std::array<Platform::Color, 2> m_colorTextDay{Platform::Color::White(), Platform::Color::White()};
    Platform::Node* m_objCoin = nullptr;
    Platform::Node* m_objTaked = nullptr;
    Platform::Node* m_objLock = nullptr;
    Platform::Node* m_objChoosen = nullptr;

    void SetUp(std::int32_t coins, DailyRewardLadder::Cell cell);

    std::int32_t Coins() const { return m_coins; }
    const DailyRewardLadder::Cell& State() const { return m_cell; }

private:
    std::int32_t m_coins = 0;
    DailyRewardLadder::Cell m_cell;
};

}  // namespace Quillfen
