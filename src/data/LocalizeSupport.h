#pragma once

#include <string>
#include <vector>

#include "data/RegionDataModel.h"

namespace Quillfen {

// Countries and regions that have their own catalogue.
struct LocalizeSupport {
    std::vector<std::string> ListCountry;
    std::vector<RegionDataModel> ListRegion;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListCountry", self.ListCountry);
        v("ListRegion", self.ListRegion);
    }
};

}  // namespace Quillfen
