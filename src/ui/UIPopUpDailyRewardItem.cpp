/*
 * Fills one day cell from its coins and state. A day ahead shows the coin and the lock, today
 * before the take shows the coin and the highlight, and a taken day shows the taken mark without
 * coin or lock.
 */
#include "ui/UIPopUpDailyRewardItem.h"

#include <string>

#include "platform/engine/Node.h"
#include "platform/ui/Text.h"

namespace Quillfen {

void UIPopUpDailyRewardItem::SetUp(std::int32_t coins, DailyRewardLadder::Cell cell) {
    m_coins = coins;
    m_cell = cell;
    if (m_txtReward != nullptr) m_txtReward->text = "+" + std::to_string(coins);
    if (m_txtDay != nullptr) m_txtDay->color = m_colorTextDay[cell.today ? 1 : 0];
    if (m_objChoosen != nullptr) m_objChoosen->SetActive(cell.today);
    if (m_objLock != nullptr) m_objLock->SetActive(!cell.today && !cell.taken);
    if (m_objCoin != nullptr) m_objCoin->SetActive(!cell.taken);
    if (m_objTaked != nullptr) m_objTaked->SetActive(cell.taken);
}

}  // namespace Quillfen
