#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace Quillfen::Achievement {

// A counter's record: packaged with its initial value, saved with its current one.
struct PropertyModel {
    std::string ID;
    std::int32_t CurrentValue = 0;
    std::int32_t InitValue = 0;
    AchievementTag Tag = AchievementTag::Daily;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("CurrentValue", self.CurrentValue);
        v("InitValue", self.InitValue);
        v("Tag", self.Tag);
    }
};

struct PropertyModelList {
    std::vector<PropertyModel> ListProperty;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListProperty", self.ListProperty);
    }
};

}  // namespace Quillfen::Achievement
