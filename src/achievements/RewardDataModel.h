#pragma once

#include <cstdint>
#include <string>

#include "core/Enums.h"

namespace Quillfen::Achievement {

// One reward of an achievement; claiming pays Coin rewards.
struct RewardDataModel {
    RewardType Type = RewardType::None;
    std::string TypeString;
    std::int32_t Value = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Type", self.Type);
        v("TypeString", self.TypeString);
        v("Value", self.Value);
    }
};

}  // namespace Quillfen::Achievement
