/*
 * Follows one counter and tells its listeners only when the value crosses the target.
 */
#include "achievements/Operator.h"

#include "achievements/Property.h"

namespace Quillfen::Achievement {

Operator::Operator(const OperatorModel& data, Property& property) : m_data(data), m_property(&property) {
    // The callback keeps this operator's address, so the operator must not be moved or destroyed
    // while the counter can still change.
    property.OnValueChanged([this](Property& changed) { OnValueChanged(changed.Value()); });
}

bool Operator::AddDoneListener(Listener listener) {
    if (m_data.IsSoloUse && !m_onOperatorDone.empty()) return false;
    m_onOperatorDone.push_back(std::move(listener));
    return true;
}

bool Operator::AddUndoneListener(Listener listener) {
    if (m_data.IsSoloUse && !m_onOperatorUndone.empty()) return false;
    m_onOperatorUndone.push_back(std::move(listener));
    return true;
}

void Operator::OnValueChanged(std::int32_t value) {
    m_currentValue = value;
    // With target 3, going from 2 to 3 calls the done listeners, 3 to 4 nobody, and 4 to 1 the
    // undone ones.
    if (value < m_data.TargetValue) {
        if (!m_isCompleted) return;
        m_isCompleted = false;
        for (std::size_t i = 0; i < m_onOperatorUndone.size(); ++i) m_onOperatorUndone[i](*this);
        return;
    }
    if (m_isCompleted) return;
    // Set before the listeners run, because Achievement counts operators through IsCompleted.
    m_isCompleted = true;
    for (std::size_t i = 0; i < m_onOperatorDone.size(); ++i) m_onOperatorDone[i](*this);
}

}  // namespace Quillfen::Achievement
