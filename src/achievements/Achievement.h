#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "achievements/AchievementDataModel.h"

namespace Quillfen {
class AchievementManager;
}

namespace Quillfen::Achievement {

class Operator;

// An achievement at run time: unlocked when every one of its conditions' operators is completed.
// It works on the manager's own record.
class Achievement {
public:
    using Listener = std::function<void(Achievement&)>;

    Achievement(AchievementManager& manager, AchievementDataModel& data) : m_manager(&manager), m_data(&data) {}
    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    AchievementDataModel& Data() { return *m_data; }
    const AchievementDataModel& Data() const { return *m_data; }

    // Starts counting conditions: m_totalOperator is the number of conditions.
    void BeginSetUp() { m_totalOperator = static_cast<std::int32_t>(m_data->ListConditions.size()); }
    // Maps the condition at this index to its operator and listens to it.
    void AddCondition(std::size_t conditionIndex, Operator& op);
    // The operator of a condition, or none when the set-up stopped before it.
    Operator* OperatorOf(std::size_t conditionIndex) const;

    std::int32_t TotalOperator() const { return m_totalOperator; }
    std::int32_t OperatorCompleted() const { return m_operatorCompleted; }
    void OnAchievementCompleted(Listener listener) { m_onCompleted.push_back(std::move(listener)); }

private:
    void OnOperatorDone(Operator& op);
    void OnOperatorUndone(Operator& op);
    std::int32_t CountCompleted() const;

    AchievementManager* m_manager;
    std::vector<std::pair<std::size_t, Operator*>> m_operatorsDic;
    AchievementDataModel* m_data;
    std::int32_t m_totalOperator = 0;
    std::int32_t m_operatorCompleted = 0;
    std::vector<Listener> m_onCompleted;
};

}  // namespace Quillfen::Achievement
