/*
 * Writes a counter's new value into its record, then calls its listeners in turn.
 */
#include "achievements/Property.h"

namespace Quillfen::Achievement {

void Property::SetValue(std::int32_t value) {
    m_Data->CurrentValue = value;
    for (std::size_t i = 0; i < m_onValueChanged.size(); ++i) m_onValueChanged[i](*this);
}

}  // namespace Quillfen::Achievement
