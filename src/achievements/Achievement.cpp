/*
 * Unlocks an achievement once as many of its operators are completed as it has conditions.
 * Operators call back when they cross their target; the callbacks recount, and a full count sets
 * the record's flag and calls the completion listeners.
 */
#include "achievements/Achievement.h"

#include "achievements/Operator.h"

namespace Quillfen::Achievement {

void Achievement::AddCondition(std::size_t conditionIndex, Operator& op) {
    op.AddDoneListener([this](Operator& done) { OnOperatorDone(done); });
    op.AddUndoneListener([this](Operator& undone) { OnOperatorUndone(undone); });
    m_operatorsDic.emplace_back(conditionIndex, &op);
}

Operator* Achievement::OperatorOf(std::size_t conditionIndex) const {
    for (const auto& [index, op] : m_operatorsDic)
        if (index == conditionIndex) return op;
    return nullptr;
}

std::int32_t Achievement::CountCompleted() const {
    std::int32_t completed = 0;
    for (const auto& [index, op] : m_operatorsDic)
        if (op->IsCompleted()) ++completed;
    return completed;
}

void Achievement::OnOperatorDone(Operator&) {
    // Counting afresh instead of adding one keeps the number right after MarkNotCompleted, which
    // calls no listener.
    m_operatorCompleted = CountCompleted();
    if (m_operatorCompleted != m_totalOperator) return;
    m_data->IsUnlocked = true;
    for (std::size_t i = 0; i < m_onCompleted.size(); ++i) m_onCompleted[i](*this);
}

void Achievement::OnOperatorUndone(Operator&) {
    // An unlocked achievement stays unlocked; only the count follows.
    m_operatorCompleted = CountCompleted();
}

}  // namespace Quillfen::Achievement
