#pragma once

#include <cstdint>
#include <string>

namespace Quillfen::Achievement {

// A condition of an achievement: its counter has reached TargetValue.
struct OperatorModel {
    std::string ID;  // set up as PropertyID followed by TargetValue, e.g. "revive3"
    std::string PropertyID;
    std::int32_t TargetValue = 0;
    // Notifies only the first achievement that uses it.
    bool IsSoloUse = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("PropertyID", self.PropertyID);
        v("TargetValue", self.TargetValue);
        v("IsSoloUse", self.IsSoloUse);
    }
};

}  // namespace Quillfen::Achievement
