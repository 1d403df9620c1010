#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "achievements/PropertyModel.h"

namespace Quillfen::Achievement {

// A counter at run time. It works on the manager's own record, so saving writes current values.
class Property {
public:
    using Listener = std::function<void(Property&)>;

    explicit Property(PropertyModel& data) : m_Data(&data) {}

    const PropertyModel& Data() const { return *m_Data; }
    std::int32_t Value() const { return m_Data->CurrentValue; }
    // Stores the value and tells every listener, in registration order.
    void SetValue(std::int32_t value);
    void OnValueChanged(Listener listener) { m_onValueChanged.push_back(std::move(listener)); }

private:
    PropertyModel* m_Data;
    std::vector<Listener> m_onValueChanged;
};

}  // namespace Quillfen::Achievement
