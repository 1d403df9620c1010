/*
 * Holds the table that pairs star counts with distances, and names its fields for the JSON reader.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace Quillfen::Corvala {

// A row applies from Star stars upwards, unless a later row in the list matches too.
struct LimitDistanceDataItem {
    std::int32_t Star = 0;
    float LimitDistance = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Star", self.Star);
        v("LimitDistance", self.LimitDistance);
    }
};

// Minimum distance between boxes by the player's total stars.
struct LimitDistanceDataModel {
    std::vector<LimitDistanceDataItem> ListData;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListData", self.ListData);
    }
};

}  // namespace Quillfen::Corvala
