#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "achievements/OperatorModel.h"

namespace Quillfen::Achievement {

class Property;

// A condition at run time: its counter has reached the target. One operator serves every
// achievement with the same counter and target.
class Operator {
public:
    using Listener = std::function<void(Operator&)>;

    // Registers for the counter's changes (once, here).
    Operator(const OperatorModel& data, Property& property);

    const OperatorModel& Data() const { return m_data; }
    Property& GetProperty() const { return *m_property; }
    std::int32_t CurrentValue() const { return m_currentValue; }
    bool IsCompleted() const { return m_isCompleted; }

    // A solo-use operator takes one done and one undone listener; further ones are refused
    // (false).
    bool AddDoneListener(Listener listener);
    bool AddUndoneListener(Listener listener);
    // Back to not completed without telling anyone (a reset sets the counter right after).
    void MarkNotCompleted() { m_isCompleted = false; }

private:
    void OnValueChanged(std::int32_t value);

    OperatorModel m_data;
    Property* m_property;
    std::int32_t m_currentValue = 0;
    bool m_isCompleted = false;
    std::vector<Listener> m_onOperatorDone;
    std::vector<Listener> m_onOperatorUndone;
};

}  // namespace Quillfen::Achievement
